/*
 * Has a Python script read the workbook and parses the JSON it prints, so the check does not
 * depend on the code that wrote the file. The script takes the path as its first argument and
 * sends one object to standard output; runTool carries that back, and readWorkbook parses it. The
 * keys the script writes are the ones tests look up, so the two must change together.
 */
#include "WorkbookReader.h"

#include <gtest/gtest.h>

#include "Tools.h"

namespace zvo::test {

namespace {

// Loading from bytes keeps openpyxl from judging the file by its extension. Cells with neither
// value nor style are left out, so a missing key means an empty cell. Colours keep their last six
// digits, dropping alpha: "FF0000FF" becomes "0000FF"; theme and indexed colours give null. The
// raw header and footer come straight from the zip, where the nth worksheet is taken to be
// sheetN.xml.
const char* kScript = R"PY(
import io, json, re, sys, zipfile
from openpyxl import load_workbook
with open(sys.argv[1], 'rb') as f:
    data = f.read()
wb = load_workbook(io.BytesIO(data))
zf = zipfile.ZipFile(io.BytesIO(data))
def raw(n, tag):
    m = re.search('<' + tag + '>(.*?)</' + tag + '>', zf.read('xl/worksheets/sheet%d.xml' % n).decode('utf-8'))
    return m.group(1).replace('&amp;', '&').replace('&lt;', '<').replace('&gt;', '>').replace('&quot;', '"') if m else None
def color(c):
    if c is None or c.type != 'rgb' or c.rgb is None: return None
    return str(c.rgb)[-6:]
out = {'title': wb.properties.title, 'sheets': []}
for n, ws in enumerate(wb.worksheets, 1):
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style: continue
            b = c.border
            cells[c.coordinate] = {
                'value': c.value if isinstance(c.value, (int, float, str)) or c.value is None else str(c.value),
                'type': c.data_type, 'format': c.number_format,
                'font': {'name': c.font.name, 'size': c.font.sz, 'bold': bool(c.font.b), 'italic': bool(c.font.i),
                         'underline': c.font.u, 'strike': bool(c.font.strike), 'color': color(c.font.color)},
                'fill': color(c.fill.fgColor) if c.fill.fill_type == 'solid' else None,
                'horizontal': c.alignment.horizontal, 'vertical': c.alignment.vertical,
                'wrap': bool(c.alignment.wrap_text),
                'border': {'left': b.left.style, 'right': b.right.style, 'top': b.top.style, 'bottom': b.bottom.style}}
    pics = []
    for img in ws._images:
        a = img.anchor
        f = a._from
        p = {'row': f.row, 'column': f.col, 'rowOffset': f.rowOff, 'columnOffset': f.colOff,
             'width': img.width, 'height': img.height}
        if hasattr(a, 'to') and a.to is not None:
            p['toRow'] = a.to.row; p['toColumn'] = a.to.col
        pics.append(p)
    ps = ws.page_setup
    out['sheets'].append({
        'name': ws.title, 'cells': cells, 'merges': sorted(str(m) for m in ws.merged_cells.ranges),
        'rows': {str(k): v.height for k, v in ws.row_dimensions.items() if v.height is not None},
        'columns': {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
        'rawHeader': raw(n, 'oddHeader'), 'rawFooter': raw(n, 'oddFooter'),
        'header': ws.oddHeader.left.text, 'headerCenter': ws.oddHeader.center.text,
        'headerRight': ws.oddHeader.right.text,
        'footer': ws.oddFooter.left.text, 'footerCenter': ws.oddFooter.center.text,
        'footerRight': ws.oddFooter.right.text,
        'orientation': ps.orientation, 'paper': ps.paperSize, 'scale': ps.scale,
        'centerHorizontally': bool(ws.print_options.horizontalCentered),
        'centerVertically': bool(ws.print_options.verticalCentered),
        'breaks': [b.id for b in ws.row_breaks.brk], 'pictures': pics})
json.dump(out, sys.stdout)
)PY";

}  // namespace

nlohmann::json readWorkbook(const QString& fileName) {
  // The arguments go to the program without a shell, so a path with spaces needs no quoting. After
  // -c and the script, fileName arrives as sys.argv[1].
  const ToolResult r = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), fileName});
  // An uncaught Python exception exits with a non-zero code and leaves its traceback in r.err,
  // which then explains the test failure.
  if (r.exitCode != 0) {
    ADD_FAILURE() << "openpyxl could not read " << fileName.toStdString() << ": " << r.err.toStdString();
    return {};
  }
  // parse throws on anything but one JSON value, so the script must print nothing else.
  return nlohmann::json::parse(r.out.toStdString());
}

}  // namespace zvo::test
