// A sheet of shelf labels: eight labels on an A4 page, each with the product's name, its
// EAN-13 number, a Code 128 stock code and a QR Code pointing at the product's page. With a
// display it opens the preview; without one (or with --headless) it saves labels.png.
//
//   tools/run examples/labels.js --answer yes
ZELVO.SET_SHOW_MODE("language", 1);  // English texts
ZELVO.PRINT_INITA("10mm", "10mm", "190mm", "277mm", "shelf labels");
ZELVO.SET_PRINT_PAGESIZE(1, 0, 0, "A4");

const products = [
  ["Notebook A5, ruled", "4006381333931", "NB-A5-R"],
  ["Notebook A5, squared", "4006381333948", "NB-A5-Q"],
  ["Fountain pen, blue", "5901234123457", "FP-BL-01"],
  ["Ink cartridges, 6", "9780201379624", "INK-6"],
  ["Stapler, small", "4012345678901", "ST-S"],
  ["Staples 24/6, 1000", "4012345678918", "ST-246"],
  ["Envelopes C6, 50", "8712345678906", "ENV-C6"],
  ["Paper clips, 100", "8712345678913", "CLIP-100"],
];

products.forEach(([name, ean, sku], i) => {
  const left = (i % 2) * 95, top = Math.floor(i / 2) * 68;
  const mm = (v) => v + "mm";
  ZELVO.ADD_PRINT_RECT(mm(top), mm(left), "92mm", "64mm", 0, 1);  // the cutting frame
  ZELVO.ADD_PRINT_TEXT(mm(top + 3), mm(left + 4), "84mm", "8mm", name);
  ZELVO.SET_PRINT_STYLEA(0, "FontSize", 12);
  ZELVO.SET_PRINT_STYLEA(0, "Bold", 1);
  // The check digit is in the number: a wrong one draws an error text instead of a symbol.
  ZELVO.ADD_PRINT_BARCODE(mm(top + 13), mm(left + 4), "60mm", "24mm", "EAN13", ean);
  ZELVO.ADD_PRINT_BARCODE(mm(top + 40), mm(left + 4), "60mm", "20mm", "128Auto", sku);
  ZELVO.ADD_PRINT_BARCODE(mm(top + 13), mm(left + 66), "24mm", "24mm", "QRCode",
                          "https://shop.example/item/" + sku);
  ZELVO.SET_PRINT_STYLEA(0, "QRCodeErrorLevel", "M");
});

console.log("stock code of label 1: " + ZELVO.GET_VALUE("ItemContent", 4));
if (!host.headless) {
  console.log("Prints made from the preview: " + ZELVO.PREVIEW());
} else {
  ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
  console.log("labels.png " + (ZELVO.SAVE_TO_FILE("labels.png") ? "saved" : "not saved"));
}
