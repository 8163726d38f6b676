// Local files through the host program, headless: the consent takes the
// --answer the run was given (never remembered), dialogs are cancelled.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }

const allowed = ZELVO.WRITE_FILE_TEXT("utf-8", "notes.txt", "first\nsecond");
if (allowed === "ok") {
  check(ZELVO.GET_FILE_TEXT("notes.txt") === "first\r\nsecond\r\n", "the text comes back with CR LF lines");
  check(ZELVO.WRITE_FILE_TEXT("1", "notes.txt", "third") === "ok", "append");
  check(ZELVO.GET_FILE_TEXT("notes.txt") === "first\r\nsecond\r\nthird\r\n", "appended last");
  check(ZELVO.IS_FILE_EXIST("notes.txt") === true, "the file exists");
  check(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/.test(ZELVO.GET_FILE_TIME("notes.txt")), "its time");
  const b64 = ZELVO.FORMAT("file:encodebase64", "notes.txt");
  check(ZELVO.FORMAT("file:decodebase64,copy.txt", b64) === true, "base64 back into a file");
  check(ZELVO.GET_FILE_TEXT("copy.txt") === ZELVO.GET_FILE_TEXT("notes.txt"), "the copy has the same text");
  console.log("allowed");
} else {
  check(allowed === "do nothing", "refused: " + allowed);
  check(ZELVO.GET_FILE_TEXT("notes.txt") === "", "nothing read");
  check(ZELVO.IS_FILE_EXIST("notes.txt") === false, "nothing written");
  check(ZELVO.FORMAT("file:decodebase64,copy.txt", "QUJD") === false, "no base64 file");
  console.log("refused");
}
check(ZELVO.GET_DIALOG_VALUE("color", "red") === "", "the colour dialog is cancelled");
check(ZELVO.GET_DIALOG_VALUE("localfilefullname", ".png") === "", "the open dialog is cancelled");
