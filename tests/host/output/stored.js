// A named task's stored adjustments apply to PRINT and PREVIEW, not to PRINTB.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
function task() {
  ZELVO.PRINT_INIT("stored");
  ZELVO.ADD_PRINT_TEXTA("Moved", 20, 20, 300, 30, "moved by the user");
  ZELVO.ADD_PRINT_TEXTA("Kept", 100, 20, 300, 30, "where the script put it");
  ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
}
task();
check(ZELVO.PRINT() === true, "PRINT");
// Bounds answer as script lengths (texts); pixels come back as bare numbers.
const top = (name) => Number(ZELVO.GET_VALUE("itemtop", name));
check(top("Moved") === 400 && Number(ZELVO.GET_VALUE("itemleft", "Moved")) === 150, "PRINT applies the stored place");
check(ZELVO.GET_VALUE("itembold", "Moved") === 1 && ZELVO.GET_VALUE("itemfontsize", "Moved") === 10.5, "and the stored style");
check(top("Kept") === 100, "an item without stored values keeps its place");
task();
check(ZELVO.PRINTB() === true, "PRINTB");
check(top("Moved") === 20, "PRINTB keeps the script's place");
// A timer closes the modal preview. It also fires while the pages are built, before the
// window shows; it goes on until the shown window takes the close.
function closedByTimer(preview) {
  let closed = false;
  const id = setInterval(() => {
    closed = ZELVO.DO_ACTION("preview_close", "");
    if (closed) clearInterval(id);
  }, 200);
  preview();
  clearInterval(id);
  check(closed, "the timer closed the preview");
}
task();
closedByTimer(() => ZELVO.PREVIEW());
check(top("Moved") === 400, "PREVIEW applies the stored place");
task();
closedByTimer(() => ZELVO.PREVIEWB());
check(top("Moved") === 20, "PREVIEWB keeps the script's place");
console.log("stored.js: all checks passed");
