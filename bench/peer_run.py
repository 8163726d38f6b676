"""What the benchmarks against a peer tool share: one command timed by GNU time while a sampler
reads /proc for the proportional set size (PSS) summed over the command's whole process tree
(a browser's renderers and zygotes included), a `zelvo run` of a script printing to the embedded
spooler's PDF printer, Chromium's own --print-to-pdf, and poppler's page counts.

Imported by the benchmark scripts under bench/ (they put this folder on sys.path).
"""
import ctypes
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

PR_SET_CHILD_SUBREAPER = 36


def _adopt_orphans():
    """Processes that leave their parent (a browser's double-forked helpers) come back to this
    process instead of init, so the sampler still finds them under it."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except (OSError, AttributeError):
        pass


_adopt_orphans()


TICKS = os.sysconf("SC_CLK_TCK")


def process_table():
    """pid -> (parent pid, CPU seconds used so far) of every process now running."""
    out = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold spaces and parentheses: the fields start after the last ")".
        fields = stat[stat.rfind(b")") + 2:].split()
        out[int(name)] = (int(fields[1]), (int(fields[11]) + int(fields[12])) / TICKS)
    return out


def descendants(root, processes=None):
    """Every process below root (root excluded)."""
    children = {}
    for pid, (ppid, _) in (processes if processes is not None else process_table()).items():
        children.setdefault(ppid, []).append(pid)
    found, todo = [], list(children.get(root, []))
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def pss_kb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def _reap_adopted():
    """Adopted orphans that ended are this process's to reap."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class TreeSampler(threading.Thread):
    """Samples the processes below this one until stopped: the peak of their PSS summed, the
    most processes at once, and the CPU time of each as last seen (a browser's helpers are not
    always waited for, so GNU time misses theirs). Only one command runs at a time under the
    benchmarks, so the tree below this process is that command's tree."""

    def __init__(self, interval=0.1):
        super().__init__(daemon=True)
        self.interval = interval
        self.peak_kb = 0
        self.most_processes = 0
        self.cpu = {}
        self._stop_event = threading.Event()

    def run(self):
        me = os.getpid()
        while not self._stop_event.is_set():
            processes = process_table()
            pids = descendants(me, processes)
            total = sum(pss_kb(p) for p in pids)
            self.peak_kb = max(self.peak_kb, total)
            self.most_processes = max(self.most_processes, len(pids))
            for p in pids:
                self.cpu[p] = processes[p][1]
            self._stop_event.wait(self.interval)

    def stop(self):
        self._stop_event.set()
        self.join()


class Run:
    """One timed command: wall seconds; user and system CPU seconds of the processes GNU time
    accounts (the command and the children it waited for); the sampled CPU seconds, peak PSS and
    most processes of its tree; GNU time's largest resident set of one process; its output."""

    def __init__(self, secs, user, system, tree_cpu, max_rss_kb, peak_pss_kb, processes, output):
        self.secs, self.user, self.system, self.tree_cpu = secs, user, system, tree_cpu
        self.max_rss_kb, self.peak_pss_kb, self.processes = max_rss_kb, peak_pss_kb, processes
        self.output = output

    def line(self, label):
        return (f"{label:8s} {self.secs:8.2f} s  cpu {self.tree_cpu:7.2f} s  "
                f"peak PSS {self.peak_pss_kb / 1024:8.1f} MB over {self.processes:2d} processes  "
                f"(largest RSS {self.max_rss_kb / 1024:7.1f} MB)")


def timed(cmd, env=None, cwd=None, timeout=3600):
    """Runs cmd under GNU time -v with the tree sampler; a failing command ends the benchmark."""
    # Leftovers of an earlier command (a browser still closing) must not count for this one.
    for _ in range(200):
        _reap_adopted()
        if not descendants(os.getpid()):
            break
        time.sleep(0.05)
    sampler = TreeSampler()
    sampler.start()
    t0 = time.monotonic()
    try:
        p = subprocess.run(["/usr/bin/time", "-v"] + cmd, env=env, cwd=cwd, capture_output=True, text=True,
                           timeout=timeout)
    finally:
        secs = time.monotonic() - t0
        sampler.stop()
    if p.returncode != 0:
        sys.stderr.write(p.stdout[-2000:] + p.stderr[-4000:])
        raise SystemExit(f"failed ({p.returncode}): {' '.join(cmd)[:300]}")

    def field(name, conv=float):
        m = re.search(re.escape(name) + r": ([0-9.]+)", p.stderr)
        return conv(m.group(1)) if m else conv(0)

    # The last samples miss at most an interval of each process; the command's own total is exact.
    tree_cpu = max(sum(sampler.cpu.values()), field("User time (seconds)") + field("System time (seconds)"))
    return Run(secs, field("User time (seconds)"), field("System time (seconds)"), tree_cpu,
               field("Maximum resident set size (kbytes)", int), sampler.peak_kb, sampler.most_processes,
               p.stdout + p.stderr)


def pdf_pages(path):
    out = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))


def zelvo_env(root):
    """A settings root of its own, the embedded spooler (its first printer is "Zelvo PDF") and
    no display."""
    env = dict(os.environ, ZELVO_PROGRAM_FILES=root, ZELVO_SPOOLER="local", QT_QPA_PLATFORM="offscreen",
               TMPDIR=root)
    env.pop("CUPS_SERVER", None)
    return env


def run_zelvo_print(zelvo, work, script, extra_args=()):
    """`zelvo run SCRIPT --headless` in a fresh settings root; (Run, the one PDF it spooled)."""
    root = tempfile.mkdtemp(prefix="zpf-", dir=work)
    run = timed([zelvo, "run", os.path.join(work, script), "--headless", *extra_args], env=zelvo_env(root), cwd=work)
    pdfs = sorted(glob.glob(os.path.join(root, "Quillmarsh/Zelvo/spooler/spool/**/*.pdf"), recursive=True))
    if len(pdfs) != 1:
        raise SystemExit(f"zelvo: expected one PDF in the spool folder, found {pdfs}\n{run.output[-3000:]}")
    return run, pdfs[0]


def run_chromium(work, page):
    """Chromium's own print of a local HTML file, with a fresh profile; (Run, its PDF)."""
    pdf = os.path.join(work, f"chromium-{time.monotonic_ns()}.pdf")
    profile = tempfile.mkdtemp(prefix="chr-", dir=work)
    try:
        run = timed(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                     f"--user-data-dir={profile}", f"--print-to-pdf={pdf}", "file://" + os.path.join(work, page)])
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    return run, pdf
