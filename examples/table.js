// A table over pages: 120 order lines in an HTML table whose head (thead) and foot (tfoot)
// repeat on every page. The head shows "Page N of M"; the foot shows the sum of the page's own
// lines and the total of all lines. Cells with a tdata attribute are worked out per page: the
// first "#" of their text takes the value. With a display it opens the preview; without one (or
// with --headless) it saves each page as a PNG file in the current folder.
//
//   tools/run examples/table.js --answer yes
//
// (--answer yes lets the saves happen: a script's file writes are asked first.)
ZELVO.SET_SHOW_MODE("language", 1);  // English texts
ZELVO.PRINT_INITA("10mm", "10mm", "190mm", "277mm", "order lines");
ZELVO.SET_PRINT_PAGESIZE(1, 0, 0, "A4");

// On every page above the table.
ZELVO.ADD_PRINT_TEXT("0mm", "0mm", "190mm", "10mm", "Quillmarsh Stationery Ltd. - order 2026-0417");
ZELVO.SET_PRINT_STYLEA(0, "FontSize", 14);
ZELVO.SET_PRINT_STYLEA(0, "Bold", 1);
ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);

const style =
  "<style>table{border-collapse:collapse;width:100%;font:10pt sans-serif}" +
  "th,td{border:1px solid #000;padding:3px 5px}thead th{background:#d8d8d8}" +
  "tfoot td{font-weight:bold}.n{text-align:right}</style>";
let rows = "";
for (let i = 1; i <= 120; i++) {
  const qty = i % 7 + 1, price = 2.5 + (i % 13) * 1.25;
  rows += `<tr><td class=n>${i}</td><td>Printing paper, box of ${i * 10} sheets</td>` +
          `<td class=n>${qty}</td><td class=n>${price.toFixed(2)}</td>` +
          `<td class=n>${(qty * price).toFixed(2)}</td></tr>`;
}
// tindex=5 points the aggregates at the fifth column (Amount); format is a number mask.
const table = style + "<table>" +
  "<thead>" +
  "<tr><th colspan=3 style='text-align:left'>Order lines</th>" +
  "<th tdata=pageno style='text-align:right'>Page #</th><th tdata=pagecount style='text-align:left'>of #</th></tr>" +
  "<tr><th>No</th><th>Article</th><th>Quantity</th><th>Price</th><th>Amount</th></tr>" +
  "</thead><tbody>" + rows + "</tbody>" +
  "<tfoot>" +
  "<tr><td colspan=4>This page</td><td class=n tdata=subsum tindex=5 format='#,##0.00'>#</td></tr>" +
  "<tr><td colspan=4>All pages</td><td class=n tdata=allsum tindex=5 format='#,##0.00'>#</td></tr>" +
  "</tfoot></table>";
// The table's area on each page, under the title; what does not fit continues on the next page.
ZELVO.ADD_PRINT_TABLE("14mm", "0mm", "190mm", "263mm", table);

if (!host.headless) {
  console.log("Prints made from the preview: " + ZELVO.PREVIEW());
} else {
  ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);
  ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);
  // The page count is known once the first save has built the pages.
  let pages = 1;
  for (let n = 1; n <= pages; n++) {
    ZELVO.SET_PRINT_MODE("PRINT_START_PAGE", n);
    ZELVO.SET_PRINT_MODE("PRINT_END_PAGE", n);
    const name = `table-page${n}.png`;
    console.log(`${name}: ` + (ZELVO.SAVE_TO_FILE(name) ? "saved" : "not saved"));
    pages = ZELVO.GET_VALUE("printsetup_page_count");
  }
  console.log("pages: " + pages);
}
