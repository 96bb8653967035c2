#!/usr/bin/env python3
"""Writes src/preview/turntable.cpp: the sines and cosines that the rotated
rectangles of the object overlay need, for every turn 1 to 244 and both
radian factors, as exact double constants.

The figures' corners must not depend on the C library of the machine that
draws them (two libraries may differ in the last bit of a sine), so the
values are computed once, here, with this machine's library (Python's math
module calls it), and committed. A test checks them against the library
bit for bit where it is the one they were made with.

theta is formed exactly as the renderer forms it: the turn as a 32-bit
float, times the float 1.47541 in double, rounded to float; times the
pass's float radian factor in double, rounded to float. The cross angle is
1.5707964f - theta in double (exact for these values).

Usage: tools/make-turn-table.py [OUT]   (default: src/preview/turntable.cpp)
"""
import math
import os
import struct
import sys

TURNS = 244
DEGREES_PER_UNIT = '1.47541'
HALF_PI = '1.5707964'
# (enumerator, literal of the radian factor)
FACTORS = [('kBuildings', '0.0174533'), ('kThin', '0.01745')]


def f32(value):
    """The 32-bit float nearest to value (round to nearest even)."""
    return struct.unpack('<f', struct.pack('<f', value))[0]


def theta_of(turn, factor):
    degrees = f32(f32(float(turn)) * f32(float(DEGREES_PER_UNIT)))
    return f32(degrees * f32(float(factor)))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'src/preview/turntable.cpp')
    half_pi = f32(float(HALF_PI))
    lines = [
        '// Made by tools/make-turn-table.py; do not edit. For every radian factor',
        '// and turn 1 to 244: theta (as the renderer forms it), then sin(theta),',
        '// cos(theta), sin(1.5707964 - theta) and cos(1.5707964 - theta) as exact',
        '// doubles, so that the corners do not depend on the C library.',
        '#include "turntrig.h"',
        '',
        'namespace rb::preview {',
        '',
        'namespace {',
        '',
        '// clang-format off',
    ]
    for name, factor in FACTORS:
        lines.append(f'// Radian factor {factor}f.')
        lines.append(f'constexpr TurnTrig k{name[1:]}Table[kTurnCount] = {{')
        for turn in range(1, TURNS + 1):
            theta = theta_of(turn, factor)
            cross = half_pi - theta
            values = [theta, math.sin(theta), math.cos(theta), math.sin(cross), math.cos(cross)]
            text = [v.hex() for v in values]
            lines.append('    {' + ', '.join(text[:3]) + ',')
            lines.append('     ' + ', '.join(text[3:]) + '},')
        lines.append('};')
        lines.append('')
    lines += [
        '// clang-format on',
        '',
        '}  // namespace',
        '',
        'const TurnTrig& turn_trig(RadianFactor factor, int turn) {',
        '    const TurnTrig* table = factor == RadianFactor::kThin ? kThinTable : kBuildingsTable;',
        '    return table[wrap_turn(turn) - 1];',
        '}',
        '',
        '}  // namespace rb::preview',
        '',
    ]
    with open(out, 'w') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
