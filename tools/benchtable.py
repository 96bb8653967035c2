#!/usr/bin/env python3
"""Prints the benchmark table: each hot path, its floor, the ratio and the target."""
import json
import sys

# (benchmark name prefix, floor benchmark, target ratio, what it measures)
ROWS = [
    ('BM_HoverStep/17', 'BM_FloorImageMemcpy', 2, 'hover step, r = 17'),
    ('BM_HoverStep/88', 'BM_FloorImageMemcpy', 2, 'hover step, r = 88'),
    ('BM_HoverStep/4400', 'BM_FloorImageMemcpy', 1.5, 'hover step, r = 4400'),
    ('BM_HoverStepAfterRender/17', 'BM_FloorImageMemcpy', 2, 'first hover step after a render, r = 17'),
    ('BM_HoverStepAfterRender/4400', 'BM_FloorImageMemcpy', 1.5,
     'first hover step after a render, r = 4400'),
    ('BM_InsertRoundOfficeBlock', 'BM_FloorTailMemmove', 1.5,
     'insertion, 990,000-byte tail'),
    ('BM_UndoAmongManyMarks', 'BM_FloorImageMemcpy', 2,
     'undo, 1,000 marks of r = 55 scattered over the map'),
    ('BM_RenderSample/', 'BM_FloorImageMemcpy', 15, 'load and full render: '),
    ('BM_RenderBuildingsOneSpot', 'BM_FloorImageMemcpy', 100,
     '32,767 kind-17 on one spot, s = 13'),
    ('BM_RenderBuildingsRandom', 'BM_FloorImageMemcpy', 10000,
     '32,767 kind-17 at random, s = 13'),
    ('BM_RenderHeavy/', 'BM_FloorImageMemcpy', 1500, '32,767 distinct figures, all shown: '),
]
UNIT = {'ns': 1, 'us': 1e3, 'ms': 1e6, 's': 1e9}
# What each heaviest track holds (tools/samplegen/heavytracks.h).
HEAVY = {
    'heavy_roads_scale_1': 'roads of kinds 1, 2, 3, 23, s = 1',
    'heavy_buildings_scale_13': 'buildings of kinds 17, 18, s = 13',
    'heavy_mixed_scale_2': 'every kind shown at s = 2 (9, 10, roads)',
    'heavy_mixed_scale_13': 'every drawn kind, s = 13',
}


def main():
    with open(sys.argv[1]) as f:
        data = json.load(f)
    times = {b['name']: b['real_time'] * UNIT[b['time_unit']] for b in data['benchmarks']}
    ctx = data['context']
    print(f"machine: {ctx.get('host_name', '?')}, {ctx.get('num_cpus')} CPUs at "
          f"{ctx.get('mhz_per_cpu')} MHz")
    print('| path | time | floor | ratio | target |')
    print('|---|---|---|---|---|')
    failed = False
    for prefix, floor, target, label in ROWS:
        for name, t in sorted(times.items()):
            if not name.startswith(prefix):
                continue
            ratio = t / times[floor]
            met = ratio <= target
            failed |= not met
            suffix = name[len(prefix):]
            what = label + (HEAVY.get(suffix, suffix) if label.endswith(': ') else '')
            print(f'| {what} | {t / 1e3:,.1f} us | {times[floor] / 1e3:,.1f} us ({floor[8:]}) '
                  f'| {ratio:,.2f} | <= {target:,} {"" if met else "(missed)"} |')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
