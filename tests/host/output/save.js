// SAVE_TO_FILE into the current folder in every image format.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("e2e save");
ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "saved page");
ZELVO.ADD_PRINT_ELLIPSE(80, 40, 200, 120, 0, 2);
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
for (const name of ["page.png", "page.jpg", "page.bmp", "page.gif", "page.emf", "page.jpeg"])
  check(ZELVO.SAVE_TO_FILE(name) === true, "saved " + name);
ZELVO.SET_SAVE_MODE("RETURN_FILE_NAME", true);
check(ZELVO.SAVE_TO_FILE("named.png") === "named.png", "RETURN_FILE_NAME answers the name");
check(ZELVO.SAVE_TO_FILE("vector.wmf") === "vector.wmf.emf", "a Windows metafile name becomes an enhanced one");
check(ZELVO.SAVE_TO_FILE("notes.txt") === false, "text files are refused");
check(ZELVO.SAVE_TO_FILE("report.xlsx") === false, "no table item to export");
console.log("save.js: all checks passed");
