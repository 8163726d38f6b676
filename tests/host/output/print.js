// PRINT to the first printer named "zelvo-pdf" (a CUPS queue), else the default one.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
// Each task chooses its printer anew.
function choosePrinter() {
  for (let i = 0; i < ZELVO.GET_PRINTER_COUNT(); i++)
    if (ZELVO.GET_PRINTER_NAME(i) === "zelvo-pdf") check(ZELVO.SET_PRINTER_INDEX(i) === true, "select zelvo-pdf");
}
check(ZELVO.PRINT_INIT("e2e print") === true, "a printer is installed");
choosePrinter();
ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "first page of the job");
ZELVO.NewPage();
ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "second page of the job");
ZELVO.ADD_PRINT_RECT(60, 20, 200, 100, 0, 1);
ZELVO.SET_PRINT_MODE("CATCH_PRINT_STATUS", true);
const job = ZELVO.PRINT();
check(typeof job === "string" && /^\d+_\d+$/.test(job), "PRINT answers the job id text, got " + job);
console.log("JOB " + job);
// The facts of the last output.
check(ZELVO.GET_VALUE("printsetup_page_count") === 2, "two pages printed");
check(ZELVO.GET_VALUE("PRINT_STATUS_JOBID") === job, "the job id is kept");
check(ZELVO.GET_VALUE("printsetup_first_page") === 1 && ZELVO.GET_VALUE("printsetup_last_page") === 2, "range 1..2");
check(ZELVO.GET_VALUE("printsetup_page_width") > 2000, "paper width in tenths of a millimetre");
check(ZELVO.GET_VALUE("itemcount") === 3, "the old task is still there for queries");
// Without NOCLEAR_AFTER_PRINT the next item member starts a new task.
ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "a new task");
check(ZELVO.GET_VALUE("itemcount") === 1, "a new task after the print");
choosePrinter();
check(ZELVO.PRINT() === true, "a plain PRINT answers true");

// A kept task: items added after the first print print the next time.
ZELVO.PRINT_INIT("e2e kept");
choosePrinter();
ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "kept one");
check(ZELVO.PRINT() === true, "kept task prints");
ZELVO.ADD_PRINT_TEXT(60, 20, 400, 30, "kept two");
check(ZELVO.GET_VALUE("itemcount") === 2, "the kept task grows");
check(ZELVO.PRINT() === true, "kept task prints again");
console.log("print.js: all checks passed");
