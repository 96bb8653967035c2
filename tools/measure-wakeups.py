#!/usr/bin/env python3
"""Counts how often the idle desktop tool wakes the CPU, thread by thread,
under Xvfb: a track loaded, first with the pointer outside the window, then
with it resting over the map, SECONDS each (60 unless told).

Usage: tools/measure-wakeups.py [BUILD_DIR] [SECONDS]
       tools/measure-wakeups-wine.sh [WIN_BUILD_DIR] [SECONDS]   (under Wine)
  RB_APP: another build's desktop tool to measure (an older one, say;
          ringblocker.exe under Wine)

Under Wine (--wine, as the wrapper calls it, with the wrapper's prefix and
display) the tool's process is counted the same way, and the prefix's
wineserver beside it, reported on its own. Then, in the same prefix and
display and the same two situations, the wait probe of the Windows build
(tools/wakeprobe: a bare window whose wait is bounded to a second as the
tool's is while the pointer rests on it, with one look where the pointer is
on each timeout) and the probe without the look; a summary gives each
program's whole-process rate and the tool's less the probe's, which is what
the tool's own wait costs beyond the least any program pays to learn that
the pointer left.

Wakeups are the times each thread of the process was switched out (perf's
sched:sched_switch tracepoint, counted per thread: a thread that sleeps
and wakes N times is switched out N times); CPU is each thread's run time
from /proc/PID/task/TID/schedstat over the same interval, as a percentage
of one core. Needs Xvfb, xdotool and perf (linux-perf); run as root for
perf's tracepoints. The goal: at most 1 wakeup a second for the whole
process and under 0.1 % of a core.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import desktop_e2e as e2e  # noqa: E402
import measureargs  # noqa: E402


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


def report(situation, rows, goal=True):
    total_wakeups = sum(r[1] for r in rows)
    total_cpu = sum(r[2] for r in rows)
    print(f"{situation}:")
    print(f"  {'thread':32} {'wakeups/s':>10} {'CPU % of a core':>16}")
    for name, rate, cpu in rows:
        print(f"  {name:32} {rate:10.2f} {cpu:16.4f}")
    met = total_wakeups <= 1 and total_cpu < 0.1
    verdict = f"   goal <= 1/s, < 0.1 %{'' if met else ' (missed)'}" if goal else ""
    print(f"  {'whole process':32} {total_wakeups:10.2f} {total_cpu:16.4f}{verdict}")


def wineserver_pid():
    """The wineserver of this prefix (WINEPREFIX), or None."""
    prefix = os.environ["WINEPREFIX"].encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                if not f.read().strip().startswith("wineserver"):
                    continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if b"WINEPREFIX=" + prefix in f.read().split(b"\0"):
                    return int(entry)
        except OSError:
            pass
    return None


def client_origin_under_wine(wine, probe, title):
    """A window's client area origin on the screen, from the probe."""
    def ask():
        done = subprocess.run([wine, probe, title], capture_output=True, text=True)
        for line in done.stdout.splitlines():
            if line.startswith("client "):
                x, y = line.split()[1:3]
                return int(x), int(y)
        return None
    return e2e.wait_for("the probe to find the window", ask)


def process_under_wine(exe):
    """The process running this .exe in the prefix (Wine names it after the
    file)."""
    name = os.path.basename(exe)[:15]
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                if f.read().strip() != name:
                    continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if b"WINEPREFIX=" + os.environ["WINEPREFIX"].encode() in f.read().split(b"\0"):
                    return int(entry)
        except OSError:
            pass
    return None


# Core X requests by opcode, for the breakdown of a look.
X_REQUESTS = {38: "QueryPointer", 40: "TranslateCoordinates", 43: "GetInputFocus"}


def strace_breakdown(pid, seconds=3.5):
    """What the process does from one wake to its next wait, from strace:
    the requests it sends, in order, each a blocking round trip. Wine's
    server requests go down a pipe (the request number is the first word of
    the header), X's down a socket (the opcode is the first byte). The lines
    are grouped where the process slept for more than half a second; the
    first whole group is returned, as (what, detail) pairs, with how many of
    the whole groups were the same, and how many there were; None when
    strace saw no whole group."""
    done = subprocess.run(
        ["timeout", "-s", "INT", str(seconds), "strace", "-f", "-tt", "-y", "-xx", "-s", "8",
         "-e", "trace=read,write,writev,recvmsg,poll", "-p", str(pid)],
        capture_output=True, text=True)
    groups, group, last = [], [], None
    line_shape = re.compile(
        r"^(?:\[pid +\d+\] |\d+ +)?(\d+):(\d+):([\d.]+) (\w+)\((\d+)<([^>]*)>, (.*)$")

    def unhex(text):
        # -xx writes everything in hex, the descriptor's name too.
        return bytes(int(b, 16) for b in text.split("\\x")[1:])

    for line in done.stderr.splitlines():
        found = line_shape.match(line)
        if not found:
            continue
        h, m, sec, call, _, target, rest = found.groups()
        at = int(h) * 3600 + int(m) * 60 + float(sec)
        if last is not None and at - last > 0.5:
            groups.append(group)
            group = []
        last = at
        data = re.match(r'\[?\{?(?:iov_base=)?"((?:\\x[0-9a-f]{2})+)', rest)
        if call not in ("write", "writev") or not data:
            continue
        raw = unhex(data.group(1))
        if unhex(target).startswith(b"pipe:") and len(raw) >= 4:
            number = int.from_bytes(raw[:4], "little")
            group.append(("wineserver request", f"{number} (0x{number:x})"))
        elif len(raw) >= 1:
            group.append(("X request", f"{raw[0]} ({X_REQUESTS.get(raw[0], '?')})"))
    groups.append(group)
    # The first and last groups may be cut by strace's start and end.
    whole = groups[1:-1]
    if not whole:
        return None
    return whole[0], sum(g == whole[0] for g in whole), len(whole)


def report_breakdown(name, breakdown):
    if breakdown is None:
        print(f"{name}: no whole look seen by strace")
        return
    requests, alike, looks = breakdown
    print(f"{name}, one wake (strace; {alike} of {looks} whole wakes seen alike): the wake "
          f"itself, then {len(requests)} blocking round trips:")
    for what, detail in requests:
        print(f"    {what} {detail}")


class Subject:
    """A program measured: how it is started, its window's title, and where
    on its client area the pointer rests (the map's centre for the tool)."""

    def __init__(self, name, command, title, resting_offset, goal=False):
        self.name = name
        self.command = command
        self.title = title
        self.resting_offset = resting_offset
        # Whether the wakeup goal is the program's (the tool's, not a probe's).
        self.goal = goal


# The wait probe's window (tools/wakeprobe/wakeprobe.cpp) and the point of
# it the pointer rests on: the middle of its 512 x 512 client area.
PROBE_TITLE = "Ringblocker wake probe"
PROBE_RESTING = 256
# The tool's map: the preview's corner in the client area, and its middle.
MAP_RESTING = 10 + 256


def measure_subject(desktop, subject, workdir, seconds, wine, build):
    """Runs one program, measures it in both situations and closes it.
    Situation -> (the program's rows, its wineserver's rows or None)."""
    if wine:
        desktop.app = subprocess.Popen([wine] + subject.command, cwd=workdir,
                                       env=desktop.env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    else:
        # The track from the command line: no dialog left behind.
        desktop.start_app(subject.command[0], workdir, *subject.command[1:])
    window = e2e.wait_for(subject.name + "'s window",
                          lambda: desktop.visible_window(f"^{subject.title}$"))
    if wine:
        origin = client_origin_under_wine(
            wine, os.path.join(build, "tests", "e2e", "win32probe.exe"), subject.title)
        pid = e2e.wait_for(subject.name + "'s process",
                           lambda: process_under_wine(subject.command[0]))
    else:
        origin = (0, 0)
        pid = desktop.app.pid
    server = wineserver_pid() if wine else None
    print(f"{subject.name}: {' '.join(subject.command)} (pid {pid})")
    situations = [("pointer outside the window", (1900, 1500 if wine else 790)),
                  ("pointer resting over the map", (origin[0] + subject.resting_offset,
                                                    origin[1] + subject.resting_offset))]
    results = {}
    for situation, (x, y) in situations:
        desktop.move(x, y)
        time.sleep(2)
        rows = {}
        if server:
            # Both at once, over the same interval.
            counter = threading.Thread(
                target=lambda: rows.update(server=measure(server, seconds)))
            counter.start()
            rows["own"] = measure(pid, seconds)
            counter.join()
        else:
            rows["own"] = measure(pid, seconds)
        report(f"{subject.name}, {situation}", rows["own"], goal=subject.goal)
        if server:
            # Wine's own: not the program's, so no goal.
            report(f"{subject.name}, {situation}: the prefix's wineserver", rows["server"],
                   goal=False)
        results[situation] = (rows["own"], rows.get("server"))
        if wine and situation.startswith("pointer resting"):
            report_breakdown(subject.name, strace_breakdown(pid))
    desktop.send_close_request(window)
    status = desktop.app.wait(timeout=20)
    print(f"{subject.name}: exit status {status}")
    return results


def summary(results):
    """Whole-process wakeups a second of each program in each situation, and
    the tool's less the probe's: what the tool's wait costs beyond the least
    a program pays to learn that the pointer left."""
    def total(rows):
        return sum(r[1] for r in rows) if rows else 0.0
    names = list(results)
    print("summary, whole process wakeups a second (the wineserver's in brackets):")
    header = "".join(f"{n:>30}" for n in names + ["the tool less the probe"])
    print(f"  {'situation':30}{header}")
    for situation in results[names[0]]:
        cells = []
        for n in names:
            own, server = results[n][situation]
            cells.append(f"{total(own):.2f}" + (f" ({total(server):.2f})" if server else ""))
        tool_own, tool_server = results[names[0]][situation]
        probe_own, probe_server = results[names[1]][situation]
        difference = f"{total(tool_own) - total(probe_own):+.2f}"
        if tool_server and probe_server:
            difference += f" ({total(tool_server) - total(probe_server):+.2f})"
        cells.append(difference)
        print(f"  {situation:30}" + "".join(f"{c:>30}" for c in cells))


def main():
    under_wine, build, seconds = measureargs.parse(60)
    workdir = tempfile.mkdtemp(prefix="ringblocker-wakeups-")
    desktop = e2e.Desktop(workdir)
    try:
        track = os.path.join(workdir, "measure.trk")
        shutil.copyfile(os.path.join(ROOT, "samples", "alpine.trk"), track)
        if under_wine:
            desktop.env = dict(os.environ)
            wine = os.path.join(ROOT, "tools", "wine-run.sh")
            app = os.environ.get("RB_APP") or os.path.join(build, "app", "ringblocker.exe")
            probe = os.path.join(build, "tools", "wakeprobe", "wakeprobe.exe")
            subjects = [
                Subject("the tool", [app, "measure.trk"], e2e.TITLE, MAP_RESTING, goal=True),
                # The least a program pays for the same bound and look, and
                # for the bound alone.
                Subject("the probe", [probe], PROBE_TITLE, PROBE_RESTING),
                Subject("the probe without the look", [probe, "--no-look"], PROBE_TITLE,
                        PROBE_RESTING),
            ]
        else:
            desktop.start_x()
            wine = None
            app = os.environ.get("RB_APP") or os.path.join(build, "app", "ringblocker")
            subjects = [Subject("the tool", [app, track], e2e.TITLE, MAP_RESTING, goal=True)]
        print(f"{time.strftime('%Y-%m-%d', time.gmtime())}, {seconds} s each")
        results = {}
        for subject in subjects:
            results[subject.name] = measure_subject(desktop, subject, workdir, seconds, wine,
                                                    build)
        if len(results) > 1:
            summary(results)
        return 0
    finally:
        if desktop.app and desktop.app.poll() is None:
            desktop.app.kill()
        desktop.stop()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
