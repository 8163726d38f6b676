// A small label laid out by hand: with a display, the design window opens and the layout comes
// back as script code when it closes; without one, the task answers the same code at once.
ZELVO.SET_SHOW_MODE("language", 1);  // English texts

ZELVO.PRINT_INIT("label");
ZELVO.SET_PRINT_PAGESIZE(1, "60mm", "40mm", "");
ZELVO.ADD_PRINT_RECT("2mm", "2mm", "56mm", "36mm", 0, 1);
ZELVO.ADD_PRINT_TEXT("4mm", "5mm", "50mm", "6mm", "Notebook A5, ruled");
ZELVO.SET_PRINT_STYLEA(0, "FontSize", 11);
ZELVO.SET_PRINT_STYLEA(0, "Bold", 1);
ZELVO.ADD_PRINT_BARCODE("12mm", "5mm", "50mm", "18mm", "EAN13", "4006381333931");
ZELVO.ADD_PRINT_TEXT("32mm", "5mm", "50mm", "5mm", "EUR 3.90");
const code = host.headless ? ZELVO.GET_VALUE("programcodes", 0) : ZELVO.PRINT_DESIGN();
console.log(code);
