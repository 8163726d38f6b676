// A first task: a title, a framed box and a line, in millimetres and pixels.
console.log("Zelvo " + ZELVO.Version);
ZELVO.SET_SHOW_MODE("language", 1);  // English texts

if (ZELVO.PRINT_INIT("hello"))
  console.log("Printers: " + ZELVO.GET_PRINTER_COUNT() + ", the first is " + ZELVO.GET_PRINTER_NAME(0));
ZELVO.ADD_PRINT_TEXT("10mm", "15mm", "120mm", "10mm", "Hello from Zelvo");
ZELVO.ADD_PRINT_RECT("25mm", "15mm", "80mm", "30mm", 0, 1);
ZELVO.ADD_PRINT_LINE("60mm", "15mm", "60mm", "RightMargin:15mm", 0, 1);
ZELVO.ADD_PRINT_TEXTA("Footer", "140mm", "15mm", "RightMargin:15mm", "8mm", "Page footer");
if (!host.headless) {
  console.log("Prints made from the preview: " + ZELVO.PREVIEW());
} else {
  // No one can look at a preview: save the page instead (run with --answer yes to allow it).
  ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
  console.log("hello.png " + (ZELVO.SAVE_TO_FILE("hello.png") ? "saved" : "not saved"));
}
