// A first task: a title, a framed box and a line, in millimetres and pixels.
console.log("Zelvo " + ZELVO.Version);
ZELVO.SET_SHOW_MODE("language", 1);  // English texts

if (ZELVO.PRINT_INIT("hello"))
  console.log("Printers: " + ZELVO.GET_PRINTER_COUNT() + ", the first is " + ZELVO.GET_PRINTER_NAME(0));
ZELVO.ADD_PRINT_TEXT("10mm", "15mm", "120mm", "10mm", "Hello from Zelvo");
ZELVO.ADD_PRINT_RECT("25mm", "15mm", "80mm", "30mm", 0, 1);
ZELVO.ADD_PRINT_LINE("60mm", "15mm", "60mm", "RightMargin:15mm", 0, 1);
ZELVO.ADD_PRINT_TEXTA("Footer", "140mm", "15mm", "RightMargin:15mm", "8mm", "Page footer");
console.log("The task holds its items; previewing and printing them come next.");

try {
  ZELVO.PREVIEW();
} catch (e) {
  console.log("PREVIEW: " + e.message);
}
