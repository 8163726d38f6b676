// A preview inside the control, shown in the host window; the test looks at the window.
ZELVO.SET_SHOW_MODE("language", 1);
ZELVO.PRINT_INIT("window");
ZELVO.SET_SHOW_MODE("PREVIEW_IN_BROWSE", true);
ZELVO.ADD_PRINT_TEXT(20, 20, 400, 40, "In-page preview");
console.log("PREVIEW " + ZELVO.PREVIEW());
if (!ZELVO.DO_ACTION("preview_zoom_width", "")) throw new Error("DO_ACTION did not reach the preview");
