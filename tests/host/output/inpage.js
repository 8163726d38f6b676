// The preview inside the control: DO_ACTION drives it, PRINT_INIT lets it go.
function check(cond, what) { if (!cond) throw new Error("check failed: " + what); }
ZELVO.SET_SHOW_MODE("language", 1);
check(ZELVO.DO_ACTION("anything", "") === false, "a name not beginning with preview answers false");
ZELVO.PRINT_INIT("e2e in page");
ZELVO.SET_SHOW_MODE("PREVIEW_IN_BROWSE", true);
for (let p = 1; p <= 3; p++) {
  ZELVO.ADD_PRINT_TEXT(20, 20, 400, 30, "in-page " + p);
  if (p < 3) ZELVO.NewPage();
}
check(ZELVO.PREVIEW() === 0, "the in-page preview answers 0");
check(ZELVO.GET_VALUE("preview_page_count") === 3, "three pages shown");
check(ZELVO.DO_ACTION("PREVIEW_GONEXT", "") === true, "next page");
check(ZELVO.GET_VALUE("preview_page_number") === 2, "page 2 shown");
check(ZELVO.DO_ACTION("preview_goskip", -5) === false, "skipping before page 1 is refused");
check(ZELVO.DO_ACTION("preview_golast", "") === true && ZELVO.GET_VALUE("preview_page_number") === 3, "last page");
check(ZELVO.DO_ACTION("preview_zoom_height", "") === false, "only the name with hight is known");
check(ZELVO.DO_ACTION("preview_zoom_hight", "") === true, "zoom to the page height");
check(ZELVO.GET_VALUE("preview_zoom_state") === 0, "zoom state fit page");
// The task stays: a second preview replaces the form.
check(ZELVO.PREVIEW() === 0, "a second in-page preview");
check(ZELVO.GET_VALUE("preview_page_number") === 1, "the new form starts on page 1");
ZELVO.PRINT_INIT("e2e after");
check(ZELVO.DO_ACTION("preview_gonext", "") === false, "no preview after the task reset");
console.log("inpage.js: all checks passed");
