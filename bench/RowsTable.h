#pragma once
// The table the browser and tree benchmarks load: a bordered table with a head, a foot and the
// system's own cell attributes, rows rows long.
#include <QString>

inline QString rowsTable(int rows) {
  QString html = QStringLiteral(
      "<!DOCTYPE html><html><head><style>td,th{border:1px solid #808080;padding:2px}"
      ".n{text-align:right}</style></head><body><table border=1 cellspacing=0 style='border-collapse:collapse'>"
      "<thead><tr><th>No</th><th>Name</th><th>Place</th><th>Amount</th><th>Note</th></tr></thead><tbody>");
  html.reserve(rows * 160);
  for (int i = 1; i <= rows; ++i)
    html += QStringLiteral("<tr><td class=n>%1</td><td>Name %1</td><td><b>Place</b> %2</td>"
                           "<td class=n tindex=amount>%3.50</td><td>note for row %1 of the table</td></tr>")
                .arg(i)
                .arg(i % 97)
                .arg(i * 7 % 1000);
  html += QStringLiteral("</tbody><tfoot><tr><td tdata=pageno colspan=3>#</td><td tdata=subsum tindex=amount>#</td>"
                         "<td></td></tr></tfoot></table></body></html>");
  return html;
}
