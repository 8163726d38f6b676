#!/usr/bin/env python3
"""The snapshot script of a git revision (A) against the one in the working tree (B), alternating
in one run (A B A B ...) on one headless Chromium, on the anchor table and on any HTML files
given; the ratio B / A is taken pair by pair, since the machine drifts between calls. Every
snapshot of B must be the same text as A's of the same file (the script's output is what the
render tree builder reads), so a faster script that changes the snapshot fails here.

  snapshot_script_ab.py [--rev REV] [--rows 5000] [--reps 5] [--profile] [FILE.html ...]

Per round: load (navigate to the file until its load event), the script's call, and the fetch of
its result in slices as the browser layer does. The requested styles, inline styles and attributes
are read from src/platform/browser/BrowserPage.cpp of the working tree. --profile writes the
browser's CPU profile of each variant's last run (A.cpuprofile, B.cpuprofile) for DevTools.

Figures (a shared machine at load 15 to 25; 5,000 rows, 35,023 elements, 4.4 MB of snapshot):
  script A (e8a87c0) vs B (fb65b76), four runs of six pairs: medians 0.90 0.89 0.91 0.92 (pairs
  from 0.61 to 1.39); the same snapshot on the table, on every tree fixture and on the geometry
  fixtures. The whole `zelvo run` (table_bench.py, two pairs each, load 25 to 48): 5,000 rows
  0.75 of Chromium's time before, 0.72 after; the change is 3 % of the run, below the noise.
  Where A's time went (timed phases, 2.6 s): computed style reads 1.23 s (50 getPropertyValue
  calls an element, about 0.7 us each, flat over the properties), text line boxes 0.34 s, the
  offsets 0.27 s, client rectangles 0.21 s, JSON text 0.05 s.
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
sys.path.insert(0, HERE)

import make_table  # noqa: E402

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
        """(load s, script s, fetch s, snapshot text)"""
        self.events.clear()
        t0 = time.monotonic()
        self.call("Page.navigate", {"url": "file://" + os.path.abspath(path)})
        self.wait_event("Page.loadEventFired")
        frame = self.call("Page.getFrameTree")["frameTree"]["frame"]["id"]
        context = self.call("Page.createIsolatedWorld", {"frameId": frame, "worldName": "zelvo"})["executionContextId"]
        self.run(context, "function () { return document.documentElement.offsetHeight; }")  # the layout, before the clock
        t1 = time.monotonic()
        if profile:
            self.call("Profiler.enable")
            self.call("Profiler.start")
        length = self.run(context, script, request)
        t2 = time.monotonic()
        if profile:
            with open(profile, "w") as f:
                json.dump(self.call("Profiler.stop")["profile"], f)
        text, taken = "", 0
        while taken < length:
            part, n = self.run(context, SLICE, taken, 4 << 20)
            text += part
            taken += n
        self.run(context, DROP)
        return t1 - t0, t2 - t1, time.monotonic() - t2, text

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
            same = browser.snapshot(path, a, request)[3] == browser.snapshot(path, b, request)[3]
            print(f"{os.path.basename(path)}: {'same snapshot' if same else 'SNAPSHOTS DIFFER'}", flush=True)
            failed = failed or not same
        ratios, texts = [], {}
        for rep in range(args.reps):
            times = {}
            for name, script in (("A", a), ("B", b)):
                prof = f"{name}.cpuprofile" if args.profile and rep == args.reps - 1 else None
                load, run, fetch, text = browser.snapshot(table, script, request, prof)
                times[name] = run
                texts.setdefault(name, text)
                print(f"round {rep + 1} {name}: load {load:.2f} s  script {run:.2f} s  fetch {fetch:.2f} s  "
                      f"{len(text) / 1e6:.1f} MB", flush=True)
            ratios.append(times["B"] / times["A"])
        same = texts["A"] == texts["B"]
        failed = failed or not same
        ratios_sorted = sorted(ratios)
        print(f"{args.rows} rows: script B / A by pair: {' '.join(f'{r:.2f}' for r in ratios)}; "
              f"median {ratios_sorted[len(ratios) // 2]:.2f}; {'same snapshot' if same else 'SNAPSHOTS DIFFER'}")
    finally:
        browser.close()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
