#!/usr/bin/env python3
"""Writes the anchor table of N body rows as one HTML file and a Zelvo script that prints the
same HTML through ADD_PRINT_TABLE: 6 columns, a grey head row (thead), a bold foot row with the
totals (tfoot), collapsed 1-px borders, 10-pt sans-serif text, on A4. The HTML's @page rule gives
Chromium A4 with its default margins (1 cm); the script puts the table in the same area.

  make_table.py ROWS OUTDIR

OUTDIR gets table.html and table.js.
"""
import argparse
import json
import os

HEAD = ["No", "Article", "Description", "Quantity", "Price", "Amount"]
FOOT_LABEL = "Total"


def row(i):
    """The cells of body row i (from 1)."""
    qty = i % 9 + 1
    cents = (i * 37) % 9000 + 100
    return [str(i), f"A-{10000 + i}", f"Printing paper, box {i % 50 + 1}", str(qty),
            f"{cents // 100}.{cents % 100:02d}", f"{qty * cents // 100}.{qty * cents % 100:02d}"]


def totals(rows):
    qty = sum(i % 9 + 1 for i in range(1, rows + 1))
    cents = sum((i % 9 + 1) * ((i * 37) % 9000 + 100) for i in range(1, rows + 1))
    return [FOOT_LABEL, "", "", str(qty), "", f"{cents // 100}.{cents % 100:02d}"]


STYLE = """@page { size: A4; }
body { margin: 0; font-family: sans-serif; font-size: 10pt; }
table { border-collapse: collapse; width: 100%; }
th, td { border: 1px solid #000; padding: 2px 4px; }
thead th { background: #d0d0d0; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
tfoot td { font-weight: bold; }
.n { text-align: right; }"""

NUMERIC = {0, 3, 4, 5}


def page_html(rows):
    def cells(values, tag):
        return "".join(f"<{tag} class=n>{v}</{tag}>" if c in NUMERIC and tag == "td" else f"<{tag}>{v}</{tag}>"
                       for c, v in enumerate(values))

    out = ['<!DOCTYPE html><html><head><meta charset="utf-8"><style>', STYLE, "</style></head><body><table>",
           f"<thead><tr>{cells(HEAD, 'th')}</tr></thead>", "<tbody>"]
    out.extend(f"<tr>{cells(row(i), 'td')}</tr>" for i in range(1, rows + 1))
    out.append("</tbody>")
    out.append(f"<tfoot><tr>{cells(totals(rows), 'td')}</tr></tfoot>")
    out.append("</table></body></html>")
    return "\n".join(out) + "\n"


def script(html_text):
    return "\n".join([
        'function check(c, what) { if (!c) throw new Error("check failed: " + what); }',
        'ZELVO.SET_SHOW_MODE("language", 1);',
        'ZELVO.PRINT_INITA("10mm", "10mm", "190mm", "277mm", "table bench");',
        'ZELVO.SET_PRINT_PAGESIZE(1, 0, 0, "A4");',
        # The very text of table.html, so both sides lay out the same document.
        f'ZELVO.ADD_PRINT_TABLE("0mm", "0mm", "190mm", "277mm", {json.dumps(html_text)});',
        # The page's 277 mm hold the head and the foot too, as on Chromium's page.
        'ZELVO.SET_PRINT_STYLEA(0, "TableHeightScope", 1);',
        'check(ZELVO.PRINT() === true, "PRINT");',
        'console.log("pages " + ZELVO.GET_VALUE("printsetup_page_count"));',
    ]) + "\n"


def write(rows, outdir):
    os.makedirs(outdir, exist_ok=True)
    text = page_html(rows)
    with open(os.path.join(outdir, "table.html"), "w") as f:
        f.write(text)
    with open(os.path.join(outdir, "table.js"), "w") as f:
        f.write(script(text))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("rows", type=int)
    ap.add_argument("outdir")
    a = ap.parse_args()
    write(a.rows, a.outdir)


if __name__ == "__main__":
    main()
