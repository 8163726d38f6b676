#!/usr/bin/env python3
"""The snapshot script of a git revision (A) against the one in the working tree (B), alternating
in one run (A B A B ...) on one headless Chromium, on the anchor table and on any HTML files
given; the ratio B / A is taken pair by pair, since the machine drifts between calls. Every
snapshot of B must be the same text as A's of the same file (the script's output is what the
render tree builder reads), so a faster script that changes the snapshot fails here.

  snapshot_script_ab.py [--rev REV] [--rows 5000] [--reps 5] [--profile] [FILE.html ...]

Per round: load (navigate to the file until its load event), the script's call, and the fetch of
its result in slices as the browser layer does. The script's call is timed twice: wall seconds,
and the CPU seconds of the browser's renderer processes over it (from /proc; all their threads,
so the collector's helpers too), which drift less when the machine is shared. The requested
styles, inline styles and attributes are read from src/platform/browser/BrowserPage.cpp of the
working tree. --profile writes the browser's CPU profile of each variant's last run
(A.cpuprofile, B.cpuprofile) for DevTools. Pass the tree fixtures (tests/fixtures/html/trees/,
tests/fixtures/html/, tests/host/pages/) too: the table alone has few kinds of style.

Figures (a shared machine at load 8 to 18; 5,000 rows, 35,023 elements, 4.6 MB of snapshot):
  script A (ba7eb66) vs B (16be12b: four sides from one shorthand, the list style in one, the
  children by sibling), four runs of seven to nine pairs: script B / A medians 0.77 0.88 0.94
  0.90 (pairs from 0.63 to 1.33); renderer CPU B / A medians 0.80 and 0.90 where taken (pairs
  0.62 to 1.31); the same snapshot on the table, the 18 fixtures and a page of shorthand edge
  cases. Fetching in slices costs nothing measurable: 4.6 MB in one, two (4 Mi characters, the
  layer's size) or five slices took 0.18 to 0.32 s each way, alternating.
  Where B's time goes (timers in the walk, about 2.0 s of wall time): computed style reads 1.1 s
  (29 single properties at 0.5 to 0.7 us, colours 1.4 to 1.6 us; the 'border' shorthand 3.2 us
  against about 12 us for its twelve longhands on a table cell; 'margin' 1.3 against 3.4,
  'padding' 1.7 against 3.9, 'list-style' 1.9 against 2.2), text line boxes 0.3 s, client
  rectangles 0.2 s, offsets 0.16 s, the style table's keys 0.15 s, JSON text 0.05 s. What is left
  is nearly all browser calls the snapshot needs; trimming the walk's own work measured as noise
  (a cache of lower-case names 1.03, a cache keyed by the values as read 1.00, one value array and
  no result pairs 0.97 with renderer CPU 1.11).
  A (16be12b) vs B (1c4b13c: like elements read each style once, their margins and paddings
  each time): script B / A 0.56 0.50 0.50 in one run (about 2.0 s to 1.0 s), 0.59 0.93 0.73 in a
  noisier one (renderer CPU 0.64 0.81 0.92); the same snapshot on the table and all 17 fixtures.
  A (9a9c06f) vs B (d997242: attributes read by name, no attribute nodes; a class's own values
  looked up once per set instead of a key of all fifty values per element): script B / A 0.91
  0.98 0.87 0.85, renderer CPU 0.89 0.76 0.86 0.72; the same snapshot on the table and all 18
  fixtures. A CPU profile of B: the walk's own lines (offsets, attributes, the result) 27 %,
  client rectangles 24 %, computed style reads 11 %, the collector 9 %.
  Before (A = e8a87c0, B = fb65b76): medians 0.90 0.89 0.91 0.92; A's 2.6 s then: style reads
  1.23 s, text line boxes 0.34 s, offsets 0.27 s, client rectangles 0.21 s, JSON text 0.05 s.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, HERE)

import make_table  # noqa: E402
import peer_run  # noqa: E402

SLICE = "function (f, n) { const t = globalThis.__zelvoSnapshot || ''; return [t.substring(f, f + n), Math.min(n, t.length - f)]; }"
DROP = "function () { delete globalThis.__zelvoSnapshot; }"


def script_of(source):
    a = source.index('R"JS(') + 5
    return source[a:source.index(')JS"', a)]


def request_of(source):
    def names(fn):
        body = source[source.index(fn):]
        return re.findall(r'"([^"]+)"', body[:body.index('};')])
    return {"styles": names("snapshotStyleNames()"), "inline": names("snapshotInlineNames()"),
            "attributes": names("snapshotAttributes()")}


class Browser:
    """Chromium over --remote-debugging-pipe: NUL-terminated JSON messages on fds 3 and 4."""

    def __init__(self):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()
        self.profile = tempfile.mkdtemp(prefix="snapshot-ab-")

        def fds():
            os.dup2(to_chrome_r, 3)
            os.dup2(from_chrome_w, 4)
        self.proc = subprocess.Popen(
            ["chromium", "--headless", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
             "--hide-scrollbars", "--force-device-scale-factor=1", "--no-first-run", "--disable-extensions",
             "--no-sandbox", "--disable-dev-shm-usage", "about:blank"],
            pass_fds=(3, 4), preexec_fn=fds, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buf, self.next_id, self.events, self.session = b"", 0, [], None

    def _read(self):
        while b"\0" not in self.buf:
            chunk = os.read(self.from_chrome, 1 << 22)
            if not chunk:
                raise SystemExit("chromium ended")
            self.buf += chunk
        i = self.buf.index(b"\0")
        msg, self.buf = self.buf[:i], self.buf[i + 1:]
        return json.loads(msg)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        m = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            m["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(m).encode() + b"\0")
        while True:
            m = self._read()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise SystemExit(f"{method}: {m['error']}")
                return m["result"]
            self.events.append(m)

    def wait_event(self, name):
        while True:
            for k, e in enumerate(self.events):
                if e.get("method") == name:
                    del self.events[k]
                    return e
            self.events.append(self._read())

    def open_page(self):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        self.call("Page.enable")
        self.call("Emulation.setDeviceMetricsOverride", {"width": 800, "height": 600, "deviceScaleFactor": 1, "mobile": False})

    def run(self, context, fn, *args):
        r = self.call("Runtime.callFunctionOn", {"functionDeclaration": fn, "arguments": [{"value": a} for a in args],
                                                 "executionContextId": context, "returnByValue": True})
        if "exceptionDetails" in r:
            raise SystemExit(f"script failed: {r['exceptionDetails']}")
        return r["result"].get("value")

    def snapshot(self, path, script, request, profile=None):
        """(load s, script s, script renderer CPU s, fetch s, snapshot text)"""
        self.events.clear()
        t0 = time.monotonic()
        self.call("Page.navigate", {"url": "file://" + os.path.abspath(path)})
        self.wait_event("Page.loadEventFired")
        frame = self.call("Page.getFrameTree")["frameTree"]["frame"]["id"]
        context = self.call("Page.createIsolatedWorld", {"frameId": frame, "worldName": "zelvo"})["executionContextId"]
        self.run(context, "function () { return document.documentElement.offsetHeight; }")  # the layout, before the clock
        c1 = self.renderer_cpu()
        t1 = time.monotonic()
        if profile:
            self.call("Profiler.enable")
            self.call("Profiler.start")
        length = self.run(context, script, request)
        # Scripts of before the element names came along answer the length alone.
        if isinstance(length, list):
            length = length[0]
        t2 = time.monotonic()
        c2 = self.renderer_cpu()
        if profile:
            with open(profile, "w") as f:
                json.dump(self.call("Profiler.stop")["profile"], f)
        text, taken = "", 0
        while taken < length:
            part, n = self.run(context, SLICE, taken, 4 << 20)
            text += part
            taken += n
        self.run(context, DROP)
        return t1 - t0, t2 - t1, c2 - c1, time.monotonic() - t2, text

    def renderer_cpu(self):
        """CPU seconds of the browser's renderer processes so far (user and system, all threads)."""
        processes = peer_run.process_table()
        total = 0.0
        for pid in peer_run.descendants(self.proc.pid, processes):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if b"--type=renderer" in f.read():
                        total += processes[pid][1]
            except OSError:
                continue
        return total

    def close(self):
        self.proc.kill()
        self.proc.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rev", default="HEAD", help="the revision of script A (default HEAD)")
    ap.add_argument("--rows", type=int, default=5000)
    ap.add_argument("--reps", type=int, default=5)
    ap.add_argument("--profile", action="store_true")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()

    rel = "src/platform/browser/SnapshotScript.cpp"
    a = script_of(subprocess.run(["git", "-C", TOP, "show", f"{args.rev}:{rel}"], capture_output=True, text=True,
                                 check=True).stdout)
    b = script_of(open(os.path.join(TOP, rel)).read())
    request = request_of(open(os.path.join(TOP, "src/platform/browser/BrowserPage.cpp")).read())
    work = tempfile.mkdtemp(prefix="snapshot-ab-")
    subprocess.run([sys.executable, os.path.join(HERE, "make_table.py"), str(args.rows), work], check=True)
    table = os.path.join(work, "table.html")

    browser = Browser()
    browser.open_page()
    failed = False
    try:
        for path in args.files:
            same = browser.snapshot(path, a, request)[-1] == browser.snapshot(path, b, request)[-1]
            print(f"{os.path.basename(path)}: {'same snapshot' if same else 'SNAPSHOTS DIFFER'}", flush=True)
            failed = failed or not same
        ratios, cpu_ratios, texts = [], [], {}
        for rep in range(args.reps):
            times, cpus = {}, {}
            for name, script in (("A", a), ("B", b)):
                prof = f"{name}.cpuprofile" if args.profile and rep == args.reps - 1 else None
                load, run, cpu, fetch, text = browser.snapshot(table, script, request, prof)
                times[name], cpus[name] = run, cpu
                texts.setdefault(name, text)
                print(f"round {rep + 1} {name}: load {load:.2f} s  script {run:.2f} s (renderer CPU {cpu:.2f} s)  "
                      f"fetch {fetch:.2f} s  {len(text) / 1e6:.1f} MB", flush=True)
            ratios.append(times["B"] / times["A"])
            cpu_ratios.append(cpus["B"] / cpus["A"] if cpus["A"] > 0 else float("nan"))
        same = texts["A"] == texts["B"]
        failed = failed or not same
        for label, rs in (("script B / A", ratios), ("renderer CPU B / A", cpu_ratios)):
            print(f"{args.rows} rows: {label} by pair: {' '.join(f'{r:.2f}' for r in rs)}; "
                  f"median {sorted(rs)[len(rs) // 2]:.2f}")
        print("same snapshot" if same else "SNAPSHOTS DIFFER")
    finally:
        browser.close()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
