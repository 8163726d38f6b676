// Headless, a modal preview waits only while the script can still act on it:
// while a timer is pending. When none is, it closes as if cancelled.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
function task(name) {
  ZELVO.PRINT_INIT(name);
  ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "page one");
  ZELVO.NewPage();
  ZELVO.ADD_PRINT_TEXT(10, 10, 100, 20, "page two");
  ZELVO.SET_PREVIEW_WINDOW(0, 0, true, 0, 0, "");  // the print button prints without a dialog
}
// Repeats the action every few milliseconds until the preview is open and takes it
// (the pages are built before the window opens), then lets the timer go.
function whenOpen(action, done) {
  let tries = 0;
  const id = setInterval(() => {
    const took = ZELVO.DO_ACTION(action, "");
    if (took || ++tries === 500) {
      clearInterval(id);
      done(took);
    }
  }, 10);
}
check(host.headless === true, "run headless");
ZELVO.SET_SHOW_MODE("language", 1);

// 1. No timer: the preview closes at once and answers that nothing was printed.
task("no timer");
check(ZELVO.PREVIEW() === 0, "an unanswered preview answers 0");
check(ZELVO.PREVIEWA() === 0, "so does the preview that asks for the printer first");

// 2. A timer acts on the open preview, and the preview closes once the timer is done.
task("one timer");
let took = null;
whenOpen("preview_gonext", (t) => { took = t; });
check(ZELVO.PREVIEW() === 0, "closed as cancelled after the timer");
check(took === true, "the timer found the preview open");

// 3. A print made from the preview counts, though no one closed the window.
task("print then leave");
took = null;
whenOpen("preview_print", (t) => { took = t; });
check(ZELVO.PREVIEW() === 1, "the print made from the preview is answered");
check(took === true, "the timer printed");

// 4. Every tick of an interval finds the preview still open, until it is cleared.
task("interval");
let ticks = 0, open = 0;
whenOpen("preview_golast", () => {
  const id = setInterval(() => {
    if (ZELVO.DO_ACTION("preview_zoom_in", "")) ++open;
    if (++ticks === 4) clearInterval(id);
  }, 5);
});
check(ZELVO.PREVIEW() === 0, "closed once the interval was cleared");
check(ticks === 4 && open === 4, "every tick found it open: " + ticks + " ticks, " + open + " open");

// 5. A timer that never touches the preview keeps it open until it has fired.
task("other timer");
let fired = false;
setTimeout(() => { fired = true; }, 300);
check(ZELVO.PREVIEW() === 0, "closed after the unrelated timer");
check(fired, "the preview did not close while the timer was pending");

// 6. A preview opened from the last timer closes at once; one opened with a
// timer pending waits for it; then the program ends.
task("from a timer");
setTimeout(() => {
  check(ZELVO.PREVIEW() === 0, "a preview from the last timer answers 0");
  task("from a timer, kept");
  let last = null;
  whenOpen("preview_golast", (t) => { last = t; });
  check(ZELVO.PREVIEW() === 0, "then closes");
  check(last === true, "still open for the next timer");
  console.log("modal.js: all checks passed");
}, 10);
