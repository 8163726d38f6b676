// A task built from a script: every content and shape member, lengths in every unit.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }

const started = ZELVO.PRINT_INIT("script task");
check(started === true || started === false, "PRINT_INIT answers true or false");
ZELVO.ADD_PRINT_TEXT(10, 20, 300, 40, "Hello");
ZELVO.ADD_PRINT_TEXTA("Title", "10mm", "1in", "72pt", "2.54cm", "Named");
ZELVO.ADD_PRINT_HTM("10%", "12.5%", "50%", "25%", "<b>x</b>");
ZELVO.ADD_PRINT_HTML(0, "10mm", "RightMargin:20mm", "BottomMargin:1in", "<p>y</p>");
ZELVO.ADD_PRINT_HTMLA("h", 5, 6, 7, 8, "<i>z</i>");
ZELVO.ADD_PRINT_TABLE(0, 0, 100, "BottomMargin:0", "<table><tr><td>1</td></tr></table>");
ZELVO.ADD_PRINT_URL(1, 2, 3, 4, "page.html");
ZELVO.ADD_PRINT_TBURL(1, 2, 3, 4, "table.html");
ZELVO.ADD_PRINT_IMAGE(1, 2, 3, 4, "<img src='logo.png'>");
ZELVO.ADD_PRINT_RECT(10, 10, 50, 50, 0, 1);
ZELVO.ADD_PRINT_ELLIPSE("1cm", "1cm", "2cm", "1cm", 1, 1);
ZELVO.ADD_PRINT_RECTA(1, 2, 3, 4, 0, 1, 255);
ZELVO.ADD_PRINT_ELLIPSEA(1, 2, 3, 4, 0, 1, 255);
ZELVO.ADD_PRINT_UPLINE(1, 2, 3, 4, 0, 1);
ZELVO.ADD_PRINT_UPLINEA(1, 2, 3, 4, 0, 1, 255);
ZELVO.ADD_PRINT_DNLINE(1, 2, 3, 4, 0, 1);
ZELVO.ADD_PRINT_DNLINEA(1, 2, 3, 4, 0, 1, 255);
ZELVO.ADD_PRINT_SHAPE(4, 0, 0, 10, 10, 0, 1, "#00ff00");
ZELVO.ADD_PRINT_LINE(10, 10, 100, 200, 0, 1);
ZELVO.ADD_PRINT_SETUP_BKIMG("<img src='bg.png'>");
check(ZELVO.NewPage() === true, "NewPage");
check(ZELVO.NewPageA() === true, "NewPageA");
check(typeof ZELVO.BURL_HOST() === "string", "BURL_HOST answers a text");
console.log("task.js: all checks passed");
