// The modal preview, driven by a timer through DO_ACTION; PREVIEW answers the prints made.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("e2e preview");
for (let p = 1; p <= 3; p++) {
  ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "preview page " + p);
  if (p < 3) ZELVO.NewPage();
}
ZELVO.SET_PREVIEW_WINDOW(0, 0, true, 0, 0, "");  // the print button prints without a dialog
const steps = [
  ["preview_gonext", undefined, true], ["preview_zoom_width", undefined, true], ["preview_percent", 8, true],
  ["preview_goto", 3, true], ["preview_goto", 9, false], ["preview_print", undefined, true],
  ["preview_close", undefined, true]];
let step = 0, failure = "", shown = false;
const timer = setInterval(() => {
  // The timer also fires while the pages are built, before the window shows: page 1 is
  // there to go to only once it is shown.
  if (!shown) {
    shown = ZELVO.DO_ACTION("preview_goto", 1);
    return;
  }
  const [name, value, expected] = steps[step++];
  const answer = ZELVO.DO_ACTION(name, value);
  if (answer !== expected) failure += `${name} answered ${answer}; `;
  if (name === "preview_goto" && expected && ZELVO.GET_VALUE("printsetup_page_count") !== 0) { /* stored facts only after the output */ }
  if (step === steps.length) clearInterval(timer);
}, 150);
const prints = ZELVO.PREVIEW();
clearInterval(timer);
check(step === steps.length, `the preview closed after ${step} of ${steps.length} steps`);
check(failure === "", failure);
check(prints === 1, "PREVIEW answers the prints made, got " + prints);
check(ZELVO.GET_VALUE("printsetup_page_count") === 3, "three pages built");
check(ZELVO.GET_VALUE("printedtimes") === 1, "one print made");
console.log("preview.js: all checks passed");
