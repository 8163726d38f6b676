#!/usr/bin/env python3
"""The invoice task printed by `zelvo run` to the embedded PDF printer against
Chromium's --print-to-pdf of the same pages as positioned HTML, alternating in
one run (Z C Z C ...), then SAVE_TO_FILE of the task as PNG and EMF, all pages
at once and page by page.

  invoice_bench.py [--build DIR] [--sizes 100,1000,2000] [--reps 2] [--save-pages 100] [--no-chromium]

Prints per run: seconds, pages per second, peak memory (GNU time's maximum
resident set); per pair the ratio Chromium / Zelvo. Every PDF is checked with
poppler: N pages, and the same words on a sampled page.
"""
import argparse
import collections
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))


def timed(cmd, env=None, cwd=None, timeout=3600):
    """(seconds, peak resident KB, stdout+stderr) of one command under GNU time."""
    t0 = time.monotonic()
    p = subprocess.run(["/usr/bin/time", "-v"] + cmd, env=env, cwd=cwd, capture_output=True, text=True,
                       timeout=timeout)
    secs = time.monotonic() - t0
    m = re.search(r"Maximum resident set size \(kbytes\): (\d+)", p.stderr)
    if p.returncode != 0:
        sys.stderr.write(p.stdout[-2000:] + p.stderr[-4000:])
        raise SystemExit(f"failed ({p.returncode}): {' '.join(cmd)}")
    return secs, int(m.group(1)) if m else 0, p.stdout + p.stderr


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))


def page_words(path, page):
    out = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), path, "-"], capture_output=True,
                         text=True, check=True).stdout
    return collections.Counter(out.split())


def zelvo_env(root):
    env = dict(os.environ, ZELVO_PROGRAM_FILES=root, ZELVO_SPOOLER="local", QT_QPA_PLATFORM="offscreen",
               TMPDIR=root)
    env.pop("CUPS_SERVER", None)
    return env


def run_zelvo_print(zelvo, work, n):
    root = tempfile.mkdtemp(prefix="zpf-", dir=work)
    secs, kb, out = timed([zelvo, "run", os.path.join(work, "invoice.js"), "--headless"], env=zelvo_env(root),
                          cwd=work)
    pdfs = sorted(glob.glob(os.path.join(root, "Quillmarsh/Zelvo/spooler/spool/**/*.pdf"), recursive=True))
    if len(pdfs) != 1:
        raise SystemExit(f"zelvo: expected one PDF in the spool folder, found {pdfs}\n{out}")
    return secs, kb, pdfs[0]


def run_chromium(work, n):
    pdf = os.path.join(work, f"chromium-{time.monotonic_ns()}.pdf")
    profile = tempfile.mkdtemp(prefix="chr-", dir=work)
    secs, kb, _ = timed(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                         f"--user-data-dir={profile}", f"--print-to-pdf={pdf}",
                         "file://" + os.path.join(work, "invoice.html")])
    shutil.rmtree(profile, ignore_errors=True)
    return secs, kb, pdf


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
                secs, kb, pdf = run_zelvo_print(zelvo, work, n)
                zt.append(secs)
                print(f"  zelvo    {secs:8.2f} s  {n / secs:8.1f} pages/s  peak {kb / 1024:7.1f} MB", flush=True)
                good, reference = check_pdf("zelvo", pdf, n, sample, reference)
                if not order_ok(pdf, n):
                    print("    zelvo: pages missing or out of order")
                    good = False
                failures += not good
                if a.no_chromium:
                    continue
                csecs, ckb, cpdf = run_chromium(work, n)
                ct.append(csecs)
                print(f"  chromium {csecs:8.2f} s  {n / csecs:8.1f} pages/s  peak {ckb / 1024:7.1f} MB"
                      f"  ratio chromium/zelvo {csecs / secs:6.1f}", flush=True)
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
                    secs, kb, _ = timed([zelvo, "run", os.path.join(work, "invoice.js"), "--headless", "--answer",
                                         "yes"], env=zelvo_env(root), cwd=work)
                    files = len(os.listdir(out))
                    rates[mode] = n / secs
                    print(f"  {ext} {mode:10s} {secs:8.2f} s  {n / secs:8.1f} pages/s  peak {kb / 1024:7.1f} MB"
                          f"  files {files}", flush=True)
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
