// Lines taller than the item's page height, straight in the body: they go out cut at each
// page's band, over a bounded number of pages, none lost. run.sh reads the job back.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
check(ZELVO.PRINT_INIT("e2e tall lines") === true, "a printer is installed");
for (let i = 0; i < ZELVO.GET_PRINTER_COUNT(); i++)
  if (ZELVO.GET_PRINTER_NAME(i) === "Zelvo PDF") check(ZELVO.SET_PRINTER_INDEX(i) === true, "select Zelvo PDF");
ZELVO.SET_PRINT_PAGESIZE(1, "210mm", "297mm", "");
// 20 mm of item height (76 pixels) against lines of 200 pixels.
ZELVO.ADD_PRINT_HTM("10mm", "10mm", "180mm", "20mm",
  "<body style='margin:0; font: 160px/200px \"DejaVu Sans\"'>Gg<br>Hh<br>Jj</body>");
check(ZELVO.PRINT() === true, "printed");
console.log("tall.js: all checks passed");
