"""Thumbnails of many tracks: one ringblocker-cli thumbnail process per
track against one `thumbnail -d` call for all of them, as tracks per
second per core (and per CPU second, which a busy machine disturbs less).
Each side runs at the same parallelism, side by side in one run: the
processes one at a time against -j 1, and N at a time (xargs -P N) against
-j N, so a busy or shared machine slows both alike. The tracks are made by
samplegen (every style, a seed each), so no two are alike. Prints a table
row per form and the ratio of each batch's rate to the processes' rate at
the same parallelism.

Usage: python3 bench/manytracks.py --cli ringblocker-cli --samplegen samplegen
           [--tracks 1000] [--jobs N] WORKDIR"""
import argparse
import os
import resource
import shutil
import subprocess
import sys
import time

STYLES = ('alpine', 'harbour', 'desert')


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(commands, stdin=None):
    """Wall seconds and CPU seconds of running the commands one after another
    (with their children), each given stdin."""
    cpu0, t0 = children_cpu(), time.perf_counter()
    for command in commands:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, input=stdin)
    return time.perf_counter() - t0, children_cpu() - cpu0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cli', required=True)
    parser.add_argument('--samplegen', required=True)
    parser.add_argument('--tracks', type=int, default=1000)
    parser.add_argument('--jobs', type=int, default=os.cpu_count())
    parser.add_argument('work')
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    tracks_dir = os.path.join(args.work, 'tracks')
    os.makedirs(tracks_dir)
    tracks = []
    for i in range(args.tracks):
        path = os.path.join(tracks_dir, f'track{i:04}.trk')
        subprocess.run([args.samplegen, 'sample', STYLES[i % 3], str(1000 + i), path], check=True)
        tracks.append(path)

    rows = []
    for jobs in sorted({1, args.jobs}):
        single_dir = os.path.join(args.work, f'single-p{jobs}')
        os.makedirs(single_dir)
        pairs = b''.join(os.fsencode(t) + b'\0' + os.fsencode(
            os.path.join(single_dir, os.path.basename(t)[:-4] + '.png')) + b'\0' for t in tracks)
        single_wall, single_cpu = timed(
            [['xargs', '-0', '-n', '2', '-P', str(jobs), args.cli, 'thumbnail']], pairs)
        out = os.path.join(args.work, f'batch-j{jobs}')
        os.makedirs(out)
        wall, cpu = timed([[args.cli, 'thumbnail', '-j', str(jobs), '-d', out, *tracks]])
        for t in tracks[:50]:
            name = os.path.basename(t)[:-4] + '.png'
            with open(os.path.join(out, name), 'rb') as a, \
                    open(os.path.join(single_dir, name), 'rb') as b:
                if a.read() != b.read():
                    sys.exit(f'{name}: the batch and the single call differ')
        rows.append((f'one process per track, xargs -P {jobs}', jobs, single_wall, single_cpu,
                     single_wall))
        rows.append((f'thumbnail -d, -j {jobs}', jobs, wall, cpu, single_wall))

    n = len(tracks)
    print(f'{n} tracks, {os.cpu_count()} cores reported, load before: '
          f'{" ".join(f"{x:.1f}" for x in os.getloadavg())}')
    print('| form | jobs | wall s | tracks/s | tracks/s per core | tracks per CPU s | '
          'per core vs one process per track at the same jobs |')
    print('|---|---|---|---|---|---|---|')
    for name, jobs, wall, cpu, base_wall in rows:
        per_core = n / wall / jobs
        print(f'| {name} | {jobs} | {wall:.2f} | {n / wall:.0f} | {per_core:.0f} | {n / cpu:.0f} | '
              f'{base_wall / wall:.1f}x |')
    shutil.rmtree(args.work)


if __name__ == '__main__':
    main()
