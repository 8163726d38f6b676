#!/usr/bin/env python3
"""Writes the invoice task of N pages as a Zelvo script and as the same pages in
positioned HTML: a header, a footer and "Page # of &" on every page; per page a
frame, 25 lines of text with their amounts and a dashed rule under each.

  make_invoice.py PAGES OUTDIR [--action print|save:NAME|save-pages:NAME]

print            PRINT to the default printer (the embedded PDF printer)
save:NAME        one SAVE_TO_FILE of all pages (NAME ends in .png or .emf)
save-pages:NAME  one SAVE_TO_FILE per page of the kept task (NAME gets -PAGE before its ending)
"""
import argparse
import html
import os

ROWS = 25
TOP0, ROW_H = 30, 8  # millimetres from the top of the printable area


def line_text(page, row):
    n = page * ROWS + row + 1
    return f"Item {n}: article {1000 + n}, quantity {n % 7 + 1}"


def amount_text(page, row):
    n = page * ROWS + row + 1
    return f"{n * 37 % 9000 + 10}.{n % 100:02d}"


HEADER = "Invoice 2024-0042, Example Trading Ltd."
FOOTER = "Thank you for your order."


def script(pages, action):
    out = []
    w = out.append
    w('ZELVO.SET_SHOW_MODE("language", 1);')
    w('ZELVO.PRINT_INITA("10mm", "10mm", "190mm", "277mm", "invoice bench");')
    w('ZELVO.SET_PRINT_PAGESIZE(1, 0, 0, "A4");')
    w(f'ZELVO.ADD_PRINT_TEXT("0mm", "0mm", "190mm", "10mm", "{HEADER}");')
    w('ZELVO.SET_PRINT_STYLEA(0, "FontSize", 14);')
    w('ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);')
    w(f'ZELVO.ADD_PRINT_TEXT("265mm", "0mm", "120mm", "6mm", "{FOOTER}");')
    w('ZELVO.SET_PRINT_STYLEA(0, "ItemType", 1);')
    w('ZELVO.ADD_PRINT_TEXT("265mm", "140mm", "50mm", "6mm", "Page # of &");')
    w('ZELVO.SET_PRINT_STYLEA(0, "ItemType", 2);')
    w('ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);')
    # The pages' own items, written as a loop so the script stays small.
    w(f'const pages = {pages}, rows = {ROWS};')
    w('for (let p = 0; p < pages; p++) {')
    w('  if (p > 0) ZELVO.NewPage();')
    w(f'  ZELVO.ADD_PRINT_RECT("{TOP0 - 5}mm", "0mm", "190mm", "{ROWS * ROW_H + 10}mm", 0, 1);')
    w('  for (let r = 0; r < rows; r++) {')
    w('    const n = p * rows + r + 1;')
    w(f'    const y = {TOP0} + r * {ROW_H};')
    w('    ZELVO.ADD_PRINT_TEXT(`${y}mm`, "5mm", "130mm", "7mm", `Item ${n}: article ${1000 + n}, quantity ${n % 7 + 1}`);')
    w('    ZELVO.ADD_PRINT_TEXT(`${y}mm`, "140mm", "45mm", "7mm", `${n * 37 % 9000 + 10}.${String(n % 100).padStart(2, "0")}`);')
    w('    ZELVO.SET_PRINT_STYLEA(0, "Alignment", 3);')
    w(f'    ZELVO.ADD_PRINT_LINE(`${{y + 7}}mm`, "5mm", `${{y + 7}}mm`, "185mm", 1, 0);')
    w('  }')
    w('}')
    w('function check(c, what) { if (!c) throw new Error("check failed: " + what); }')
    if action == "print":
        w('check(ZELVO.PRINT() === true, "PRINT");')
        w('console.log("pages " + ZELVO.GET_VALUE("printsetup_page_count"));')
    else:
        kind, name = action.split(":", 1)
        w('ZELVO.SET_SAVE_MODE("FILE_PROMPT", false);')
        if kind == "save":
            w(f'check(ZELVO.SAVE_TO_FILE({name!r}), "SAVE_TO_FILE");')
        else:
            stem, ext = os.path.splitext(name)
            w('ZELVO.SET_PRINT_MODE("NOCLEAR_AFTER_PRINT", true);')
            w('for (let p = 1; p <= pages; p++) {')
            w('  ZELVO.SET_PRINT_MODE("PRINT_START_PAGE", p);')
            w('  ZELVO.SET_PRINT_MODE("PRINT_END_PAGE", p);')
            w(f'  check(ZELVO.SAVE_TO_FILE(`{stem}-${{p}}{ext}`), "SAVE_TO_FILE page " + p);')
            w('}')
        w('console.log("pages " + ZELVO.GET_VALUE("printsetup_page_count"));')
    return "\n".join(out) + "\n"


def page_html(pages):
    out = ['<!DOCTYPE html><html><head><meta charset="utf-8"><style>',
           '@page { size: A4; margin: 10mm; }',
           'body { margin: 0; font-family: Arial, sans-serif; font-size: 9pt; }',
           '.page { position: relative; width: 190mm; height: 277mm; overflow: hidden; page-break-after: always; }',
           '.page:last-child { page-break-after: auto; }',
           '.t { position: absolute; white-space: nowrap; }',
           '.r { text-align: right; }',
           '.frame { position: absolute; border: 1px solid #000; box-sizing: border-box; }',
           '.rule { position: absolute; border-top: 1px dashed #000; height: 0; }',
           '</style></head><body>']
    for p in range(pages):
        out.append('<div class="page">')
        out.append(f'<div class="t" style="top:0;left:0;width:190mm;font-size:14pt">{html.escape(HEADER)}</div>')
        out.append(f'<div class="frame" style="top:{TOP0 - 5}mm;left:0;width:190mm;height:{ROWS * ROW_H + 10}mm"></div>')
        for r in range(ROWS):
            y = TOP0 + r * ROW_H
            out.append(f'<div class="t" style="top:{y}mm;left:5mm;width:130mm">{html.escape(line_text(p, r))}</div>')
            out.append(f'<div class="t r" style="top:{y}mm;left:140mm;width:45mm">{amount_text(p, r)}</div>')
            out.append(f'<div class="rule" style="top:{y + 7}mm;left:5mm;width:180mm"></div>')
        out.append(f'<div class="t" style="top:265mm;left:0;width:120mm">{html.escape(FOOTER)}</div>')
        out.append(f'<div class="t r" style="top:265mm;left:140mm;width:50mm">Page {p + 1} of {pages}</div>')
        out.append('</div>')
    out.append('</body></html>')
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("pages", type=int)
    ap.add_argument("outdir")
    ap.add_argument("--action", default="print")
    a = ap.parse_args()
    os.makedirs(a.outdir, exist_ok=True)
    with open(os.path.join(a.outdir, "invoice.js"), "w") as f:
        f.write(script(a.pages, a.action))
    if a.action == "print":
        with open(os.path.join(a.outdir, "invoice.html"), "w") as f:
            f.write(page_html(a.pages))


if __name__ == "__main__":
    main()
