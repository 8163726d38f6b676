#!/usr/bin/env python3
"""Checks the table jobs the scripts printed, page by page, with poppler's pdftotext/pdfinfo.
   check.py SPOOL_ROOT PAGES_OUT ODD_OUT"""
import pathlib, re, subprocess, sys

root, pages_out, odd_out = sys.argv[1:4]
failures = []


def fail(what):
    failures.append(what)


def page_count(pdf):
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))


def page_lines(pdf, page):
    text = subprocess.run(["pdftotext", "-layout", "-f", str(page), "-l", str(page), str(pdf), "-"],
                          capture_output=True, text=True, check=True).stdout
    return [l.strip() for l in text.splitlines() if l.strip()]


jobs = {}
for pdf in sorted(pathlib.Path(root).rglob("*.pdf")):
    n = page_count(pdf)
    pages = [page_lines(pdf, p) for p in range(1, n + 1)]
    first = " ".join(pages[0]) if pages else ""
    for name in ("head page", "tall-head", "span-head", "the text above", "text line 1", "edge-head", "brink-1"):
        if name in first:
            jobs.setdefault(name, []).append(pages)
if sorted((k, len(v)) for k, v in jobs.items()) != sorted(
        [("head page", 2), ("tall-head", 1), ("span-head", 1), ("the text above", 1), ("text line 1", 1),
         ("edge-head", 1), ("brink-1", 1)]):
    fail("expected the head and foot table twice and six other table jobs, found %s" %
         {k: len(v) for k, v in jobs.items()})
# The kept task's second print is its first again.
printed = jobs.get("head page", [])
if len(printed) == 2 and printed[0] != printed[1]:
    fail("the kept task printed again differs from its first print")
jobs = {k: v[0] for k, v in jobs.items()}

built = dict(re.findall(r"^PAGES (?:(\w+) )?(\d+)$", open(pages_out).read() + open(odd_out).read(), re.M))

# 1. Head, body rows in order each once, foot with the page's sum and the sum of all rows.
pages = jobs.get("head page", [])
if len(pages) < 3:
    fail("the head and foot table takes %d pages, not three or more" % len(pages))
if str(len(pages)) != built.get(""):
    fail("the build counted %s pages, the job has %d" % (built.get(""), len(pages)))
seen = []
for p, lines in enumerate(pages, 1):
    head = re.fullmatch(r"head page (\d+)\s+of (\d+) pages", lines[0]) if lines else None
    if not head or int(head.group(1)) != p or int(head.group(2)) != len(pages):
        fail("page %d does not begin with its head 'head page %d of %d pages': %r" % (p, p, len(pages), lines[:1]))
    rows = []
    for line in lines[1:-1]:
        m = re.fullmatch(r"row-(\d+)\s+(\d+)", line)
        if not m or m.group(1) != m.group(2):
            fail("page %d has %r between its head and foot" % (p, line))
        else:
            rows.append(int(m.group(1)))
    foot = re.fullmatch(r"subsum (\d+)\s+allsum (\d+)", lines[-1]) if lines else None
    if not foot:
        fail("page %d does not end with its foot: %r" % (p, lines[-1:]))
    else:
        if int(foot.group(1)) != sum(rows):
            fail("page %d's subsum is %s, its rows add up to %d" % (p, foot.group(1), sum(rows)))
        if int(foot.group(2)) != 130 * 131 // 2:
            fail("page %d's allsum is %s" % (p, foot.group(2)))
    if not rows:
        fail("page %d has no rows" % p)
    seen += rows
if seen != list(range(1, 131)):
    fail("the rows over the pages are not 1..130 once each in order: %s" % seen)


def names(lines, prefix):
    return [m.group(1) for line in lines for m in re.finditer(r"\b%s-(\w+)" % prefix, line)]


def check_parts(key, prefix, expected_rows, count):
    pages = jobs.get(key, [])
    if str(len(pages)) != built.get(count):
        fail("%s: built %s pages, the job has %d" % (key, built.get(count), len(pages)))
    order = []
    for p, lines in enumerate(pages, 1):
        words = names(lines, prefix)
        if not words or words[0] != "head" or words[-1] != "foot":
            fail("%s page %d is not head, rows, foot: %s" % (key, p, words))
        order += [w for w in words if w not in ("head", "foot")]
    if order != expected_rows:
        fail("%s: the rows are %s, not %s" % (key, order, expected_rows))
    return pages


# 2. A row taller than a page is drawn alone on its page; nothing is lost.
tall = check_parts("tall-head", "tall", ["1", "2", "3", "big", "5", "6", "7"], "tall")
if tall and not any(names(l, "tall") == ["head", "big", "foot"] for l in tall):
    fail("the tall row does not stand alone on its page")

# 3. A rowspan of three whose first row is the last that fits: its rows stay on that page.
span_rows = [str(i) for i in range(1, 31)] + ["a", "b", "c", "first", "second", "third"] + \
            [str(i) for i in range(34, 41)]
span_pages = jobs.get("span-head", [])
order = [w for l in span_pages for w in names(l, "span") if w not in ("head", "foot")]
if sorted(order) != sorted(span_rows) or len(order) != len(set(order)):
    fail("span: rows lost or repeated: %s" % order)
for p, lines in enumerate(span_pages, 1):
    words = names(lines, "span")
    if not words or words[0] != "head" or words[-1] != "foot":
        fail("span page %d is not head, rows, foot: %s" % (p, words))
    if "first" in words and not {"second", "third", "a", "30"} <= set(words):
        fail("span: the spanned rows are split over pages: page %d has %s" % (p, words))
if not span_pages or "first" not in names(span_pages[0], "span"):
    fail("span: the span does not start on page 1")
if str(len(span_pages)) != built.get("span"):
    fail("span: built %s pages, the job has %d" % (built.get("span"), len(span_pages)))

# 4. A table linked below a text item starts below it; one with no room there starts on page 2
#    and leaves page 1 to the text.
linked = check_parts("the text above", "linked", [str(i) for i in range(1, 61)], "linked")
if linked and (not linked[0] or linked[0][0] != "the text above the table"):
    fail("linked: page 1 does not begin with the text: %s" % linked[0][:2])
low = jobs.get("text line 1", [])
if low:
    if names(low[0], "low"):
        fail("low: page 1 shows part of the table: %s" % names(low[0], "low"))
    rest = [w for l in low[1:] for w in names(l, "low")]
    if rest[:2] != ["head", "1"] or [w for w in rest if w not in ("head", "foot")] != [str(i) for i in range(1, 21)]:
        fail("low: the table does not follow whole from page 2: %s" % rest)
    if str(len(low)) != built.get("low"):
        fail("low: built %s pages, the job has %d" % (built.get("low"), len(low)))

# 5. Tables placed so low that no body row fits between their head and foot on any page: each
#    page gives a row the room the foot (and, for brink, the head) would take, so that every row
#    prints once, whole, in order, and no page is empty.
for key, prefix, head in (("edge-head", "edge", True), ("brink-1", "brink", False)):
    low_pages = jobs.get(key, [])
    order = []
    for p, lines in enumerate(low_pages, 1):
        words = names(lines, prefix)
        if words != (["head"] if head else []) + [str(p)]:
            fail("%s page %d is not %s row %d: %s" % (prefix, p, "head and" if head else "just", p, words))
        order += [w for w in words if w != "head"]
    if order != ["1", "2", "3"]:
        fail("%s: the rows are %s, not 1, 2, 3 once each" % (prefix, order))
    if str(len(low_pages)) != built.get(prefix):
        fail("%s: built %s pages, the job has %d" % (prefix, built.get(prefix), len(low_pages)))

for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
