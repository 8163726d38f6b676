#!/usr/bin/env python3
"""The invoice task printed by `zelvo run` to the embedded PDF printer against
Chromium's --print-to-pdf of the same pages as positioned HTML, alternating in
one run (Z C Z C ...), then SAVE_TO_FILE of the task as PNG and EMF, all pages
at once and page by page.

  invoice_bench.py [--build DIR] [--sizes 100,1000,2000] [--reps 2] [--save-pages 100] [--no-chromium]

Prints per run: seconds, pages per second, peak memory (the PSS summed over the
process tree, sampled from /proc, and GNU time's largest resident set); per pair
the ratio Chromium / Zelvo. Every PDF is checked with poppler: N pages, and the
same words on a sampled page.
"""
import argparse
import collections
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))

from peer_run import pdf_pages, run_chromium, run_zelvo_print, timed, zelvo_env  # noqa: E402


def page_words(path, page):
    out = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), path, "-"], capture_output=True,
                         text=True, check=True).stdout
    return collections.Counter(out.split())


def check_pdf(label, pdf, n, sample, reference_words):
    pages = pdf_pages(pdf)
    ok = pages == n
    words = page_words(pdf, sample)
    same = reference_words is None or words == reference_words
    print(f"    {label}: {pages} pages {'ok' if ok else 'WRONG'}; page {sample} words "
          f"{'same' if same else 'DIFFER'}", flush=True)
    if not same:
        print("      only here:", sorted((words - reference_words).elements())[:20])
        print("      missing:  ", sorted((reference_words - words).elements())[:20])
    return ok and same, words


def order_ok(pdf, n):
    """Every page present and in order: page p names its own first line."""
    for p in sorted({1, 2, n // 2, n - 1, n}):
        if p < 1:
            continue
        first = (p - 1) * 25 + 1
        if f"Item {first}:" not in subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), pdf, "-"],
                                                  capture_output=True, text=True).stdout:
            return False
    return True


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(TOP, "build"))
    ap.add_argument("--sizes", default="100,1000,2000")
    ap.add_argument("--reps", type=int, default=2)
    ap.add_argument("--save-pages", type=int, default=100)
    ap.add_argument("--no-chromium", action="store_true")
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    a = ap.parse_args()
    zelvo = os.path.join(a.build, "host", "zelvo")
    gen = os.path.join(HERE, "make_invoice.py")
    base = tempfile.mkdtemp(prefix="invoice-bench-")
    failures = 0
    summary = {}
    try:
        for n in [int(s) for s in a.sizes.split(",") if s]:
            work = os.path.join(base, f"p{n}")
            subprocess.run([sys.executable, gen, str(n), work], check=True)
            sample = max(1, (n * 2) // 3)
            print(f"== {n} pages (sampled page {sample})", flush=True)
            zt, ct = [], []
            reference = None
            for rep in range(a.reps):
                zr, pdf = run_zelvo_print(zelvo, work, "invoice.js")
                secs = zr.secs
                zt.append(secs)
                print(f"  {zr.line('zelvo')}  {n / secs:8.1f} pages/s", flush=True)
                good, reference = check_pdf("zelvo", pdf, n, sample, reference)
                if not order_ok(pdf, n):
                    print("    zelvo: pages missing or out of order")
                    good = False
                failures += not good
                if a.no_chromium:
                    continue
                cr, cpdf = run_chromium(work, "invoice.html")
                csecs = cr.secs
                ct.append(csecs)
                print(f"  {cr.line('chromium')}  {n / csecs:8.1f} pages/s  ratio chromium/zelvo {csecs / secs:6.1f}",
                      flush=True)
                good, _ = check_pdf("chromium", cpdf, n, sample, reference)
                failures += not good
                os.remove(cpdf)
            summary[n] = min(zt)
        if 1000 in summary and 2000 in summary:
            print(f"== growth: 2000 pages take {summary[2000] / summary[1000]:.2f} x the 1000-page time (best runs)")

        # SAVE_TO_FILE: all pages in one call, and one call per page of the kept task.
        n = a.save_pages
        if n > 0:
            print(f"== SAVE_TO_FILE, {n} pages", flush=True)
            for ext in ("png", "emf"):
                rates = {}
                for mode in ("save", "save-pages"):
                    work = os.path.join(base, f"save-{mode}-{ext}")
                    out = os.path.join(work, "out")
                    os.makedirs(out, exist_ok=True)
                    subprocess.run([sys.executable, gen, str(n), work, "--action",
                                    f"{mode}:{os.path.join(out, 'invoice.' + ext)}"], check=True)
                    root = tempfile.mkdtemp(prefix="zpf-", dir=work)
                    r = timed([zelvo, "run", os.path.join(work, "invoice.js"), "--headless", "--answer", "yes"],
                              env=zelvo_env(root), cwd=work)
                    files = len(os.listdir(out))
                    rates[mode] = n / r.secs
                    print(f"  {ext} {mode:10s} {r.secs:8.2f} s  {n / r.secs:8.1f} pages/s  "
                          f"peak PSS {r.peak_pss_kb / 1024:7.1f} MB  files {files}", flush=True)
                    want_files = n if mode == "save-pages" else None
                    if want_files is not None and files != want_files:
                        print(f"    expected {want_files} files")
                        failures += 1
                print(f"  {ext}: page by page runs at {rates['save-pages'] / rates['save']:.2f} x the all-pages rate")
    finally:
        if a.keep:
            print("work folder:", base)
        else:
            shutil.rmtree(base, ignore_errors=True)
    if failures:
        raise SystemExit(f"{failures} check(s) failed")


if __name__ == "__main__":
    main()
