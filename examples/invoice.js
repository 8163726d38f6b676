// A two-page invoice: a header and a footer on every page, page numbers, a
// table of lines drawn with shapes. With a display it opens the preview; without
// one (or with --headless) it saves each page as a PNG file in the current folder.
//
//   tools/run examples/invoice.js --answer yes
//
// (--answer yes lets the saves happen: a script's file writes are asked first.)
ZELVO.SET_SHOW_MODE("language", 1);  // English texts
ZELVO.PRINT_INITA("10mm", "10mm", "190mm", "277mm", "invoice");
ZELVO.SET_PRINT_PAGESIZE(1, 0, 0, "A4");

// Every-page items: the header, its rule, the footer and the page number.
ZELVO.ADD_PRINT_TEXT("0mm", "0mm", "120mm", "10mm", "Quillmarsh Stationery Ltd.");
ZELVO.SET_PRINT_STYLEA(0, "FontSize", 16);
ZELVO.SET_PRINT_STYLEA(0, "Bold", 1);
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);
ZELVO.ADD_PRINT_TEXT("0mm", "130mm", "60mm", "10mm", "INVOICE 2026-0417");
ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);
ZELVO.ADD_PRINT_LINE("12mm", "0mm", "12mm", "190mm", 0, 1);
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);
ZELVO.ADD_PRINT_TEXT("265mm", "0mm", "120mm", "6mm", "Thank you for your order. Payment within 30 days.");
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);
ZELVO.ADD_PRINT_TEXT("265mm", "140mm", "50mm", "6mm", "Page # of &");
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 2);
ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);

// The customer block on the first page.
ZELVO.ADD_PRINT_RECT("18mm", "0mm", "90mm", "28mm", 0, 1);
ZELVO.ADD_PRINT_TEXT("20mm", "3mm", "85mm", "25mm", "Bill to:\nNorthwind Print Shop\n12 Harbour Road\nSpringfield");

// Invoice lines: 40 of them, so they run onto the second page.
const rowH = 8, top0 = 55, perPage = 25;
let page = 0, y = top0, total = 0;
ZELVO.ADD_PRINT_TEXT(`${y}mm`, "0mm", "100mm", `${rowH}mm`, "Item");
ZELVO.ADD_PRINT_TEXT(`${y}mm`, "150mm", "40mm", `${rowH}mm`, "Amount");
ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);
for (let i = 1; i <= 40; i++) {
  if ((i - 1) % perPage === 0 && i > 1) {
    ZELVO.NewPage();
    page++;
    y = 20;
  } else {
    y += rowH;
  }
  const amount = 12.5 * i;
  total += amount;
  ZELVO.ADD_PRINT_TEXT(`${y}mm`, "0mm", "140mm", `${rowH}mm`, `Line ${i}: printing paper, box of ${i * 100} sheets`);
  ZELVO.ADD_PRINT_TEXT(`${y}mm`, "150mm", "40mm", `${rowH}mm`, amount.toFixed(2));
  ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);
  ZELVO.ADD_PRINT_LINE(`${y + rowH}mm`, "0mm", `${y + rowH}mm`, "190mm", 2, 0);
}
ZELVO.ADD_PRINT_RECT(`${y + rowH + 4}mm`, "110mm", "80mm", "12mm", 0, 1);
ZELVO.ADD_PRINT_TEXT(`${y + rowH + 6}mm`, "113mm", "74mm", "8mm", `Total due: ${total.toFixed(2)}`);
ZELVO.SET_PRINT_STYLEA(0, "Bold", 1);
ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);

if (!host.headless) {
  console.log("Prints made from the preview: " + ZELVO.PREVIEW());
} else {
  ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
  ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
  for (const n of [1, 2]) {
    ZELVO.SET_PRINT_MODE("PRINT_START_PAGE", n);
    ZELVO.SET_PRINT_MODE("PRINT_END_PAGE", n);
    const name = `invoice-page${n}.png`;
    console.log(`${name}: ` + (ZELVO.SAVE_TO_FILE(name) ? "saved" : "not saved"));
  }
  console.log("pages: " + ZELVO.GET_VALUE("printsetup_page_count"));
}
