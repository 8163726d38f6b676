#!/usr/bin/env python3
"""The anchor table through ADD_PRINT_TABLE and PRINT to the embedded "Zelvo PDF" printer by a
whole `zelvo run`, against `chromium --headless --print-to-pdf` of the same HTML file, alternating
in one call (Z C Z C ..., the sizes interleaved too), the ratios taken pair by pair since the
machine drifts between calls.

  table_bench.py [--build DIR] [--sizes 5000,20000] [--reps 3] [--no-chromium] [--no-zelvo] [--keep] [--perf]

Per run: wall seconds, CPU seconds, the peak PSS summed over the process tree (sampled from /proc;
Chromium's renderers and zelvo's browser children included) and GNU time's largest resident set.
Per pair: time ratio zelvo / chromium (goal at most 0.5) and memory ratio (goal at most 0.5).
Per size: page counts (goal: zelvo within one of Chromium's), and pdftotext of every page: the head
row first, the foot row of totals last, and all body rows, each once and in order. At the end the
growth from the smallest to the largest size (goal for 5,000 to 20,000 rows: at most 4.4).

--no-zelvo runs only the Chromium side and the checks (a dry run of the harness); --no-chromium
runs only zelvo and compares its page counts with the anchor figures of Chromium; --perf then runs
zelvo once more on the largest size under `perf record` (zelvo.perf.data in the current folder)
and prints the functions that take the most time.

Figures (main 8d8a7b3, three alternating pairs per size, medians; the machine in a slow phase,
Chromium 14.8 s against 13.8 s last time):
  rows     zelvo    chromium  time ratio          PSS zelvo / chromium      pages
  5,000    6.07 s   14.82 s   0.41 (0.36 0.41 0.42)  0.61 / 1.39 GB = 0.45   100 / 100
  20,000   22.04 s  92.46 s   0.24 (0.21 0.24 0.30)  1.30 / 6.28 GB = 0.21   400 / 400
Growth from 5,000 to 20,000 rows: zelvo 3.66 (4.10 3.63 3.66), Chromium 6.24 (6.89 6.24 5.16).
What took it there from d1f459c (0.48, PSS 0.66, growth 4.67):
  - HTML text written in one call: slice by slice, the document was laid out again before each
    slice, which grew with the square of the rows (20,000 rows: load 9.0 to 5.3 s);
  - the page's normal form set before its first layout, so that the after-load normalisation
    lays nothing out again (20,000 rows: 3.5 to 3.9 s, now 0.5 s);
  - a large document's target closed after its snapshot came over and before zelvo parses it:
    at the peak the renderer's 300 to 400 MB and zelvo's growing trees no longer stand together;
  - the browser without the address bar's popup renderer, a spare renderer and a network
    process (about 60 MB);
  - the snapshot script reading attributes by name and a class's own values once per set
    (script time 0.91 of before).
At the peak now (sampled per process): the renderer about 310 MB at the end of the snapshot
script, the browser's other processes about 230 MB, zelvo about 50 MB; zelvo's own trees and
pages (about 250 MB) come after the renderer has gone.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import make_table  # noqa: E402
from peer_run import run_chromium, run_zelvo_print, zelvo_env  # noqa: E402

# Chromium's page counts for the anchor table, for runs without Chromium.
ANCHOR_PAGES = {5000: 100, 20000: 400}
GOAL_TIME, GOAL_MEMORY, GOAL_GROWTH = 0.5, 0.5, 4.4


def page_texts(pdf):
    out = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout
    pages = out.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return pages


def check_pages(label, pdf, rows):
    """Problems with the printed table: every page the head row first, the foot row of totals
    last, between them body rows only; over all pages rows 1..rows once each, in order."""
    head = make_table.HEAD
    foot = [v for v in make_table.totals(rows) if v]
    problems, seen = [], []
    pages = page_texts(pdf)
    for p, text in enumerate(pages, 1):
        lines = [ln.split() for ln in text.splitlines() if ln.strip()]
        if not lines or lines[0] != head:
            problems.append(f"page {p}: the head row is not first ({' '.join(lines[0]) if lines else 'empty'})")
        if not lines or lines[-1] != foot:
            problems.append(f"page {p}: the foot row is not last ({' '.join(lines[-1]) if lines else 'empty'})")
        for words in lines[1:-1]:
            want = None
            if words[:1] and words[0].isdigit():
                want = " ".join(make_table.row(int(words[0]))).split()
            if words != want:
                problems.append(f"page {p}: not a body row: {' '.join(words)[:80]}")
            else:
                seen.append(int(words[0]))
    if seen != list(range(1, rows + 1)):
        missing = sorted(set(range(1, rows + 1)) - set(seen))
        twice = len(seen) - len(set(seen))
        problems.append(f"body rows: {len(seen)} found, {len(missing)} missing (first {missing[:5]}), "
                        f"{twice} twice, {'in' if seen == sorted(seen) else 'out of'} order")
    print(f"    {label}: {len(pages)} pages, head and foot on every page and every row once in order: "
          f"{'yes' if not problems else 'NO'}", flush=True)
    for line in problems[:8]:
        print("      " + line)
    if len(problems) > 8:
        print(f"      ... {len(problems) - 8} more")
    return len(pages), not problems


def placement(pdf):
    """The first page's size and where its first word (the head's "No") starts, in mm."""
    info = subprocess.run(["pdfinfo", "-f", "1", "-l", "1", pdf], capture_output=True, text=True, check=True).stdout
    m = re.search(r"Page\s+1 size:\s+([0-9.]+) x ([0-9.]+) pts", info)
    box = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], capture_output=True, text=True,
                         check=True).stdout
    w = re.search(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)"', box)
    mm = 25.4 / 72
    size = (float(m.group(1)) * mm, float(m.group(2)) * mm) if m else (0, 0)
    first = (float(w.group(1)) * mm, float(w.group(2)) * mm) if w else (0, 0)
    return f"page {size[0]:.1f} x {size[1]:.1f} mm, first word at ({first[0]:.1f}, {first[1]:.1f}) mm"


def profile(zelvo, work, out):
    """One more zelvo run under perf with call graphs; prints where its time goes."""
    data = os.path.join(out, "zelvo.perf.data")
    root = tempfile.mkdtemp(prefix="zpf-", dir=work)
    # The build keeps no frame pointers: the call graphs unwind from DWARF, sampled sparsely to
    # keep the file small.
    subprocess.run(["perf", "record", "--call-graph", "dwarf", "-F", "250", "-o", data, "--", zelvo, "run", os.path.join(work, "table.js"),
                    "--headless"], env=zelvo_env(root), cwd=work, capture_output=True, check=True)
    for title, how, limit in (("self time", "--no-children", "1.5"), ("time with callees", "--children", "5")):
        report = subprocess.run(["perf", "report", "-i", data, "--stdio", how, "--percent-limit", limit, "-g", "none",
                                 "--sort", "dso,symbol"], capture_output=True, text=True).stdout
        print(f"== perf of one zelvo run ({data}): {title} by function")
        for line in report.splitlines():
            if line.strip() and not line.startswith("#"):
                print("  " + " ".join(line.split())[:160])


def fmt_ratios(values):
    return " ".join(f"{v:.2f}" for v in values)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(TOP, "build"))
    ap.add_argument("--sizes", default="5000,20000")
    ap.add_argument("--reps", type=int, default=3)
    ap.add_argument("--no-chromium", action="store_true")
    ap.add_argument("--no-zelvo", action="store_true", help="Chromium and the checks only")
    ap.add_argument("--keep", action="store_true", help="keep the work folder and the PDFs")
    ap.add_argument("--perf", action="store_true", help="then profile one zelvo run of the largest size")
    a = ap.parse_args()
    if a.no_chromium and a.no_zelvo:
        raise SystemExit("nothing to run")
    zelvo = os.path.join(a.build, "host", "zelvo")
    if not a.no_zelvo and not os.access(zelvo, os.X_OK):
        raise SystemExit(f"no {zelvo}: build the host first (ninja -C {a.build} host/zelvo)")
    sizes = [int(s) for s in a.sizes.split(",") if s]
    base = tempfile.mkdtemp(prefix="table-bench-")
    failures = 0
    z = {n: [] for n in sizes}  # Runs per size
    c = {n: [] for n in sizes}
    z_pages, c_pages = {}, {}
    try:
        for n in sizes:
            make_table.write(n, os.path.join(base, f"rows{n}"))
        for rep in range(a.reps):
            for n in sizes:
                work = os.path.join(base, f"rows{n}")
                print(f"== {n} rows, run {rep + 1} of {a.reps}", flush=True)
                zr = cr = None
                if not a.no_zelvo:
                    zr, zpdf = run_zelvo_print(zelvo, work, "table.js")
                    z[n].append(zr)
                    print("  " + zr.line("zelvo"), flush=True)
                    if rep == 0:
                        z_pages[n], good = check_pages("zelvo", zpdf, n)
                        failures += not good
                        print(f"    zelvo: {placement(zpdf)}")
                        said = [ln for ln in zr.output.splitlines() if ln.startswith("pages ")]
                        if said != [f"pages {z_pages[n]}"]:
                            print(f"    zelvo: the script counted {said}, the PDF has {z_pages[n]} pages")
                            failures += 1
                    if not a.keep:
                        os.remove(zpdf)
                if not a.no_chromium:
                    cr, cpdf = run_chromium(work, "table.html")
                    c[n].append(cr)
                    line = "  " + cr.line("chromium")
                    if zr:
                        line += f"  ratio zelvo/chromium: time {zr.secs / cr.secs:.2f}, " \
                                f"memory {zr.peak_pss_kb / max(cr.peak_pss_kb, 1):.2f}"
                    print(line, flush=True)
                    if rep == 0:
                        c_pages[n], good = check_pages("chromium", cpdf, n)
                        failures += not good
                        print(f"    chromium: {placement(cpdf)}")
                    if not a.keep:
                        os.remove(cpdf)

        print("== summary (median over the runs; ratios pair by pair)")
        for n in sizes:
            parts = []
            if z[n]:
                parts.append(f"zelvo {statistics.median(r.secs for r in z[n]):.2f} s, "
                             f"{max(r.peak_pss_kb for r in z[n]) / 1024:.0f} MB")
            if c[n]:
                parts.append(f"chromium {statistics.median(r.secs for r in c[n]):.2f} s, "
                             f"{max(r.peak_pss_kb for r in c[n]) / 1024:.0f} MB")
            print(f"  {n} rows: " + "; ".join(parts))
            if z[n] and c[n]:
                times = [zr.secs / cr.secs for zr, cr in zip(z[n], c[n])]
                mems = [zr.peak_pss_kb / max(cr.peak_pss_kb, 1) for zr, cr in zip(z[n], c[n])]
                t, m = statistics.median(times), statistics.median(mems)
                print(f"    time ratio  {t:.2f} (pairs {fmt_ratios(times)}; goal <= {GOAL_TIME}) "
                      f"{'met' if t <= GOAL_TIME else 'NOT MET'}")
                print(f"    memory ratio {m:.2f} (pairs {fmt_ratios(mems)}; goal <= {GOAL_MEMORY}) "
                      f"{'met' if m <= GOAL_MEMORY else 'NOT MET'}")
            if n in z_pages:
                ref = c_pages.get(n, ANCHOR_PAGES.get(n))
                if ref is not None:
                    close = abs(z_pages[n] - ref) <= 1
                    print(f"    pages: zelvo {z_pages[n]}, chromium {ref}"
                          f"{'' if n in c_pages else ' (anchor)'}: {'within one' if close else 'NOT within one'}")
                    failures += not close
            elif n in c_pages:
                print(f"    pages: chromium {c_pages[n]}")
        if len(sizes) >= 2:
            lo, hi = min(sizes), max(sizes)
            for label, runs in (("zelvo", z), ("chromium", c)):
                if runs[lo] and runs[hi]:
                    pairs = [h.secs / l.secs for l, h in zip(runs[lo], runs[hi])]
                    g = statistics.median(pairs)
                    goal = f"; goal <= {GOAL_GROWTH} {'met' if g <= GOAL_GROWTH else 'NOT MET'}" \
                        if label == "zelvo" and (lo, hi) == (5000, 20000) else ""
                    print(f"  growth {label}: {hi} rows take {g:.2f} x the {lo}-row time "
                          f"(runs {fmt_ratios(pairs)}{goal})")
        if a.perf and not a.no_zelvo:
            profile(zelvo, os.path.join(base, f"rows{max(sizes)}"), os.getcwd())
    finally:
        if a.keep:
            print("work folder:", base)
        else:
            shutil.rmtree(base, ignore_errors=True)
    if failures:
        raise SystemExit(f"{failures} check(s) failed")


if __name__ == "__main__":
    main()
