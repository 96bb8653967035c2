"""Thumbnails of many tracks: one ringblocker-cli thumbnail process per
track against one `thumbnail -d` call for all of them, as tracks per
second per core (and per CPU second, which a busy machine disturbs less).
The tracks are made by samplegen (every style, a seed each), so no two are
alike. Prints a table row per form and the ratio of the rates per core.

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


def timed(commands):
    """Wall seconds and CPU seconds of running the commands one after another."""
    cpu0, t0 = children_cpu(), time.perf_counter()
    for command in commands:
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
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

    single_dir = os.path.join(args.work, 'single')
    os.makedirs(single_dir)
    single_wall, single_cpu = timed(
        [[args.cli, 'thumbnail', t, os.path.join(single_dir, os.path.basename(t)[:-4] + '.png')]
         for t in tracks])
    rows = [('one process per track', 1, single_wall, single_cpu)]
    for jobs in sorted({1, args.jobs}):
        out = os.path.join(args.work, f'batch-j{jobs}')
        os.makedirs(out)
        wall, cpu = timed([[args.cli, 'thumbnail', '-j', str(jobs), '-d', out, *tracks]])
        rows.append((f'thumbnail -d, -j {jobs}', jobs, wall, cpu))
        for t in tracks[:50]:
            name = os.path.basename(t)[:-4] + '.png'
            with open(os.path.join(out, name), 'rb') as a, \
                    open(os.path.join(single_dir, name), 'rb') as b:
                if a.read() != b.read():
                    sys.exit(f'{name}: the batch and the single call differ')

    n = len(tracks)
    base = n / single_wall
    print(f'{n} tracks, {os.cpu_count()} cores reported')
    print('| form | jobs | wall s | tracks/s | tracks/s per core | tracks per CPU s | per core vs one process per track |')
    print('|---|---|---|---|---|---|---|')
    for name, jobs, wall, cpu in rows:
        per_core = n / wall / jobs
        print(f'| {name} | {jobs} | {wall:.2f} | {n / wall:.0f} | {per_core:.0f} | {n / cpu:.0f} | '
              f'{per_core / base:.1f}x |')
    shutil.rmtree(args.work)


if __name__ == '__main__':
    main()
