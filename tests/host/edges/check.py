#!/usr/bin/env python3
"""Prints the tables of tables.txt as table items through the host program to the embedded PDF
printer, lays the same tables out in Chromium (the rectangles from --dump-dom, the pixels from
--screenshot), and compares the two by pixels: along lines through every cell, the colours met
and where they change must agree within one pixel, and text in cells must keep its full height.
    check.py ZELVO TABLES TMP"""
import json
import os
import subprocess
import sys

zelvo, tables_file, tmp = sys.argv[1:4]
SCALE = 2  # the job is read at 192 dpi: two device pixels per script pixel
LEFT, GAP = 48, 150  # item corners in script pixels, whole device pixels at 192 dpi

tables = []
for line in open(tables_file, encoding="utf-8"):
    if line.strip() and not line.startswith("#"):
        name, mode, html = line.rstrip("\n").split(" ", 2)
        tables.append({"name": name, "mode": mode, "html": html, "top": 24 + GAP * len(tables)})


def fail(what):
    print("FAIL: " + what, file=sys.stderr)
    sys.exit(1)


# --- our print ------------------------------------------------------------------------------
script = ['ZELVO.PRINT_INIT("edges");']
for t in tables:
    text = ("<!DOCTYPE html>" if t["mode"] == "s" else "") + t["html"]
    script.append("ZELVO.ADD_PRINT_TABLE(%d, %d, 600, %d, %s);" % (t["top"], LEFT, GAP - 10, json.dumps(text)))
script.append('if (ZELVO.PRINT() !== true) throw new Error("not printed");')
with open(os.path.join(tmp, "edges.js"), "w", encoding="utf-8") as f:
    f.write("\n".join(script) + "\n")
out = os.path.join(tmp, "out")
os.makedirs(out, exist_ok=True)
run = subprocess.run([zelvo, "run", os.path.join(tmp, "edges.js"), "--headless", "--answer", "yes"], cwd=out,
                     capture_output=True, text=True)
if run.returncode != 0 or "warning" in run.stderr.lower():
    fail("edges.js: " + run.stdout + run.stderr)
jobs = [os.path.join(d, n) for d, _, names in os.walk(os.environ["ZELVO_PROGRAM_FILES"]) for n in names
        if n.endswith(".pdf")]
if len(jobs) != 1:
    fail("expected one PDF job, got %s" % jobs)
subprocess.run(["pdftoppm", "-r", str(96 * SCALE), "-png", "-f", "1", "-l", "1", "-singlefile", jobs[0],
                os.path.join(tmp, "job")], check=True)


# --- the browser's own layout ---------------------------------------------------------------
# The hidden form lays a table item out in a body with a 2 px margin; the table's box is the
# item's corner. Each mode gets one page, tables one below the other.
READ = ("<pre id=zz></pre><script>const o=[];for(const t of document.querySelectorAll('body>div>table')){"
        "const r=t.getBoundingClientRect(),c=[];for(const d of t.querySelectorAll('td')){const q="
        "d.getBoundingClientRect();c.push([q.left,q.top,q.right,q.bottom,parseFloat(getComputedStyle(d)"
        ".borderLeftWidth)])}o.push({r:[r.left,r.top,r.right,r.bottom],c:c})}"
        "document.getElementById('zz').textContent=JSON.stringify(o);</script>")
chromium = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
            "--user-data-dir=" + os.path.join(tmp, "chromium")]
for mode in "qs":
    mine = [t for t in tables if t["mode"] == mode]
    page = ("<!DOCTYPE html>" if mode == "s" else "") + "<html><body style='margin:2px'>" + "".join(
        "<div style='margin-bottom:40px'>%s</div>" % t["html"] for t in mine) + READ + "</body></html>"
    path = os.path.join(tmp, "ref-%s.html" % mode)
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    dom = subprocess.run(chromium + ["--dump-dom", "file://" + path], capture_output=True, text=True,
                         timeout=120).stdout
    start = dom.find("<pre id=\"zz\">") + len("<pre id=\"zz\">")
    rects = json.loads(dom[start:dom.find("</pre>", start)])
    subprocess.run(chromium + ["--window-size=800,1600", "--screenshot=" + os.path.join(tmp, "ref-%s.png" % mode),
                               "file://" + path], capture_output=True, timeout=120)
    for t, r in zip(mine, rects):
        t["rect"], t["cells"], t["shot"] = r["r"], r["c"], os.path.join(tmp, "ref-%s.png" % mode)


class Picture:
    def __init__(self, path):
        self.w, self.h = map(int, subprocess.check_output(["identify", "-format", "%w %h", path]).split())
        self.raw = subprocess.check_output(["convert", path, "-depth", "8", "rgb:-"])

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.raw[i:i + 3])


PALETTE = {"white": (255, 255, 255), "blue": (0, 0, 255), "red": (255, 0, 0), "yellow": (255, 255, 0),
           "magenta": (255, 0, 255), "green": (0, 255, 0)}


def kind(p):
    for name, c in PALETTE.items():
        if all(abs(a - b) <= 40 for a, b in zip(p, c)):
            return name
    # Black and the shades a browser gives black 3D borders count as one ink.
    if max(p) - min(p) <= 16 and max(p) <= 0xB0:
        return "ink"
    return None


def runs(sample, n):
    """(start, kind) for each run of one kind along n script pixels; blended pixels dropped."""
    out = []
    for i in range(n):
        k = kind(sample(i))
        if k is None:
            continue
        if not out or out[-1][1] != k:
            out.append([i, k])
    return out


job = Picture(os.path.join(tmp, "job.png"))
shots = {}
problems = []
for t in tables:
    ref = shots.setdefault(t["shot"], Picture(t["shot"]))
    ox, oy = round(t["rect"][0]), round(t["rect"][1])
    width, height = round(t["rect"][2] - t["rect"][0]), round(t["rect"][3] - t["rect"][1])
    text = "font:" in t["html"]

    def ours(x, y):
        return job.at((LEFT + x) * SCALE + 1, (t["top"] + y) * SCALE + 1)

    def theirs(x, y):
        return ref.at(ox + x, oy + y)

    lines = []
    for c in t["cells"]:
        cx0, cy0, cx1, cy1 = c[0] - ox, c[1] - oy, c[2] - ox, c[3] - oy
        # Down a cell: through its middle, or through its left padding when it holds text.
        x = int(cx0 + (c[4] / 2 + 10 if text else (cx1 - cx0) / 2))
        lines.append(("down at x %d" % x, lambda i, x=x: (x, i - 8), height + 16))
        # Across a cell's row: through its middle, or along its top border when it holds text.
        y = int(cy0 + 1 if text else (cy0 + cy1) / 2)
        lines.append(("across at y %d" % y, lambda i, y=y: (i - 8, y), width + 16))
    for what, where, n in lines:
        a = runs(lambda i: ours(*where(i)), n)
        b = runs(lambda i: theirs(*where(i)), n)
        if [k for _, k in a] != [k for _, k in b] or any(abs(p - q) > 1 for (p, _), (q, _) in zip(a, b)):
            problems.append("%s %s:\n  ours    %s\n  browser %s" % (t["name"], what, [(p - 8, k) for p, k in a],
                                                                  [(p - 8, k) for p, k in b]))
    if text:
        # The text of each cell keeps its height: the rows that hold its ink agree.
        for c in t["cells"]:
            # Inside the borders (a collapsed cell's box ends in their middle) and right of the padding.
            h = c[4] / 2
            x0, y0, x1, y1 = int(c[0] - ox + h + 20), int(c[1] - oy + h + 1), int(c[2] - ox - h - 1), int(c[3] - oy - h - 1)

            def inked(sample):
                rows = [y for y in range(y0, y1) if any(kind(sample(x, y)) != "green" for x in range(x0, x1))]
                return (rows[0], rows[-1]) if rows else None

            a, b = inked(ours), inked(theirs)
            if os.environ.get("EDGES_VERBOSE"):
                print(t["name"], c[:4], "ink rows ours", a, "browser", b)
            # Whole: as tall as the browser's, to a pixel. Placed within two: a run in a CJK face
            # sits on that face's own baseline, which may lie up to two pixels below the line's.
            if not a or not b or abs((a[1] - a[0]) - (b[1] - b[0])) > 1 or abs(a[0] - b[0]) > 2 or abs(a[1] - b[1]) > 2:
                problems.append("%s text in the cell at %s: ink rows ours %s, browser %s" % (t["name"], c[:4], a, b))
if problems:
    fail("\n".join(problems))
print("edges: %d tables agree with the browser's layout" % len(tables))
