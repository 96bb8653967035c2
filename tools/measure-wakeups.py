#!/usr/bin/env python3
"""Counts how often the idle desktop tool wakes the CPU, thread by thread,
under Xvfb: a track loaded, first with the pointer outside the window, then
with it resting over the map, SECONDS each (60 unless told).

Usage: tools/measure-wakeups.py [BUILD_DIR] [SECONDS]
  RB_APP: another build's desktop tool to measure (an older one, say)

Wakeups are the times each thread of the process was switched out (perf's
sched:sched_switch tracepoint, counted per thread: a thread that sleeps
and wakes N times is switched out N times); CPU is each thread's run time
from /proc/PID/task/TID/schedstat over the same interval, as a percentage
of one core. Needs Xvfb, xdotool and perf (linux-perf); run as root for
perf's tracepoints. The goal: at most 1 wakeup a second for the whole
process and under 0.1 % of a core.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import desktop_e2e as e2e  # noqa: E402


def threads(pid):
    """Thread id -> name, for every thread of pid now."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                found[int(tid)] = f.read().strip()
        except OSError:
            pass
    return found


def run_times(pid):
    """Thread id -> nanoseconds on a CPU so far."""
    times = {}
    for tid in threads(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                times[tid] = int(f.read().split()[0])
        except OSError:
            pass
    return times


def measure(pid, seconds):
    """Per thread: (name, wakeups a second, percent of a core)."""
    names = threads(pid)
    before, t0 = run_times(pid), time.monotonic()
    done = subprocess.run(
        ["perf", "stat", "--per-thread", "-x", ",", "-e", "sched:sched_switch",
         "-p", str(pid), "--", "sleep", str(seconds)],
        capture_output=True, text=True, check=True)
    elapsed = time.monotonic() - t0
    after = run_times(pid)
    switches = {}
    for line in done.stderr.splitlines():
        fields = line.split(",")
        # "NAME-TID,COUNT,,sched:sched_switch,..."
        if len(fields) > 3 and "sched_switch" in fields[3] and "-" in fields[0]:
            tid = int(fields[0].rsplit("-", 1)[1])
            switches[tid] = int(fields[1]) if fields[1].isdigit() else 0
    rows = []
    for tid in sorted(set(names) | set(switches)):
        cpu = 100.0 * (after.get(tid, 0) - before.get(tid, 0)) / 1e9 / elapsed
        rows.append((f"{names.get(tid, '?')} ({tid})", switches.get(tid, 0) / seconds, cpu))
    return rows


def report(situation, rows):
    total_wakeups = sum(r[1] for r in rows)
    total_cpu = sum(r[2] for r in rows)
    print(f"{situation}:")
    print(f"  {'thread':32} {'wakeups/s':>10} {'CPU % of a core':>16}")
    for name, rate, cpu in rows:
        print(f"  {name:32} {rate:10.2f} {cpu:16.4f}")
    met = total_wakeups <= 1 and total_cpu < 0.1
    print(f"  {'whole process':32} {total_wakeups:10.2f} {total_cpu:16.4f}"
          f"   goal <= 1/s, < 0.1 %{'' if met else ' (missed)'}")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    seconds = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    workdir = tempfile.mkdtemp(prefix="ringblocker-wakeups-")
    desktop = e2e.Desktop(workdir)
    try:
        track = os.path.join(workdir, "measure.trk")
        subprocess.run([os.path.join(build, "tests", "e2e", "e2etrack"), track], check=True)
        desktop.start_x()
        # The track from the command line: no dialog left behind.
        app = os.environ.get("RB_APP") or os.path.join(build, "app", "ringblocker")
        desktop.start_app(app, workdir, track)
        window = e2e.wait_for("the window", lambda: desktop.visible_window(f"^{e2e.TITLE}$"))
        pid = desktop.app.pid
        print(f"{time.strftime('%Y-%m-%d', time.gmtime())}, {seconds} s each, "
              f"{app} (pid {pid})")
        desktop.move(1000, 790)  # outside the window
        time.sleep(2)
        report("pointer outside the window", measure(pid, seconds))
        desktop.move(20 + 256, 20 + 256)  # over the map, then still
        time.sleep(2)
        report("pointer resting over the map", measure(pid, seconds))
        desktop.send_close_request(window)
        status = desktop.app.wait(timeout=10)
        print(f"exit status {status}")
        return 0
    finally:
        desktop.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
