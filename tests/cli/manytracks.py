"""ringblocker-cli's machine-readable and many-track forms through the real
binary: info --json read back with Python's JSON parser and checked against
the track's own bytes, names that need escaping, the reasons of refused
files; render -d and thumbnail -d giving the same files as one call per
track, in any -j, with a bad file named and the rest done."""
import argparse
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))
import pngread  # noqa: E402

KIND_NAMES = {1: 'main_road', 2: 'red_road', 3: 'yellow_road', 9: 'marker', 10: 'dot',
              13: 'office_block', 17: 'building', 18: 'hall', 23: 'track'}
OBJECT_TABLE_BASE = 4118


class Failure(Exception):
    pass


def run(cli, *args, **kwargs):
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM')}
    return subprocess.run([cli, *args], capture_output=True, env=env, timeout=120, **kwargs)


def describe(done):
    return (f'{done.args}: status {done.returncode}\nstdout: {done.stdout[:2000]!r}\n'
            f'stderr: {done.stderr[:2000]!r}')


def expect(condition, message, done=None):
    if not condition:
        raise Failure(message + ('\n' + describe(done) if done is not None else ''))


def objects_of(data):
    """What the bytes say, read here from the layout: run count, object
    count and the records' kinds."""
    (runs,) = struct.unpack_from('<i', data, 16)
    table = OBJECT_TABLE_BASE + 2 * runs
    (count,) = struct.unpack_from('<h', data, table)
    kinds = [data[table + 2 + 8 * i] for i in range(max(count, 0))]
    return runs, table, count, kinds


def check_valid_object(obj, path, data):
    runs, table, count, kinds = objects_of(data)
    expect(obj['file'] == str(path), f'file is {obj["file"]!r}, not {str(path)!r}')
    expect(obj['valid'] is True and obj['reason'] is None, f'{path} not valid: {obj}')
    expect(obj['length'] == len(data), f'{path}: length {obj["length"]} for {len(data)} bytes')
    expect(obj['format_version'] == 261 and obj['run_count'] == runs, f'{path}: {obj}')
    expect(obj['scale_divisor'] == data[8] and obj['water_level'] == data[9], f'{path}: {obj}')
    expect(obj['info_offset'] == struct.unpack_from('<I', data, 4)[0], f'{path}: {obj}')
    sections = obj['sections']
    order = ['header', 'terrain_runs', 'height_grid', 'object_table', 'tail']
    expect(list(sections) == order, f'{path}: sections {list(sections)}')
    end = 0
    for name in order:
        expect(sections[name]['offset'] == end, f'{path}: {name} does not follow on: {sections}')
        end += sections[name]['size']
    expect(end == len(data), f'{path}: the sections end at {end}, the file at {len(data)}')
    expect(sections['object_table']['offset'] == table, f'{path}: {sections}')
    expect(obj['object_count'] == count, f'{path}: object_count {obj["object_count"]} != {count}')
    expected_kinds = {}
    for kind in sorted(kinds):
        name = KIND_NAMES.get(kind, str(kind))
        expected_kinds[name] = expected_kinds.get(name, 0) + 1
    expect(obj['objects_by_kind'] == expected_kinds,
           f'{path}: kinds {obj["objects_by_kind"]}, the bytes hold {expected_kinds}')
    expect(obj['placement_radius'] == 8800 // data[8] // 2, f'{path}: {obj}')


def parse_lines(done):
    try:
        return [json.loads(line) for line in done.stdout.decode('utf-8').splitlines()]
    except (UnicodeDecodeError, json.JSONDecodeError) as e:
        raise Failure(f'the output is not JSON lines ({e})\n' + describe(done))


def test_info_json(cli, samples, work):
    tracks = []
    for sample in sorted(samples.glob('*.trk')):
        tracks.append(work / sample.name)
        shutil.copyfile(sample, tracks[-1])
    # An object kind the preview has no name for is counted by its number.
    data = bytearray(tracks[0].read_bytes())
    _, table, _, _ = objects_of(data)
    data[table + 2] = 42
    odd_kind = work / 'odd kind.trk'
    odd_kind.write_bytes(data)
    tracks.append(odd_kind)
    # Names the JSON must escape, each as a track.
    for name in ['quote " and \\ backslash.trk', 'tab\tnew\nline\x01.trk', 'Küste ✓.trk']:
        tracks.append(work / name)
        shutil.copyfile(tracks[0], tracks[-1])
    done = run(cli, 'info', '--json', *map(str, tracks))
    expect(done.returncode == 0 and done.stderr == b'', 'info --json of good tracks', done)
    objects = parse_lines(done)
    expect(len(objects) == len(tracks), f'{len(objects)} objects for {len(tracks)} tracks', done)
    for obj, path in zip(objects, tracks):
        check_valid_object(obj, path, path.read_bytes())
    odd = objects[tracks.index(odd_kind)]
    expect(odd['objects_by_kind'].get('42') == 1, f'kind 42 is not counted by number: {odd}')
    print(f'info --json: {len(tracks)} tracks read back by the JSON parser, their bytes agree')

    # A name that is not UTF-8 still gives valid JSON, with U+FFFD for the
    # byte it cannot carry.
    raw = os.path.join(os.fsencode(work), b'bad-\xff.trk')
    shutil.copyfile(tracks[0], raw)
    done = run(cli, 'info', '--json', raw)
    (obj,) = parse_lines(done)
    expect(obj['file'] == os.fsdecode(raw).replace('\udcff', '\ufffd'), f'file {obj["file"]!r}')

    # Refused files: each gets its object with the reason, is named on
    # stderr, and the tracks around it are done.
    short = work / 'short.trk'
    short.write_bytes(tracks[0].read_bytes()[:3000])
    wrong = work / 'wrong.trk'
    wrong.write_bytes(b'not a track at all')
    missing = work / 'missing.trk'
    mixed = [tracks[0], short, wrong, missing, tracks[1]]
    done = run(cli, 'info', '--json', '-j', '3', *map(str, mixed))
    expect(done.returncode == 1, 'refused files give status 1', done)
    objects = parse_lines(done)
    expect([o['file'] for o in objects] == list(map(str, mixed)), 'order of the objects', done)
    expect([o['valid'] for o in objects] == [True, False, False, False, True], 'valid', done)
    reasons = [o['reason'] for o in objects]
    expect(reasons[1] == 'file damaged' and reasons[2] == 'wrong version (not a track file)'
           and 'cannot be opened' in reasons[3], f'reasons {reasons}', done)
    expect(objects[1]['length'] == 3000 and objects[1]['format_version'] == 261
           and objects[3]['length'] is None, f'refused objects {objects[1:4]}', done)
    err = done.stderr.decode()
    for path in (short, wrong, missing):
        expect(str(path) in err, f'{path} is not named on stderr', done)
    expect(str(tracks[0]) not in err, 'a good track is named on stderr', done)
    print('info --json: refused files give their reasons, the others are read')


def samples_list(samples):
    return sorted(samples.glob('*.trk'))


def test_folder_forms(cli, samples, work):
    tracks = []
    for i in range(24):
        sample = samples_list(samples)[i % 3]
        tracks.append(work / f'{sample.stem}-{i:02}.trk')
        shutil.copyfile(sample, tracks[-1])
    bad = work / 'zz-bad.trk'
    bad.write_bytes(b'\x05\x01KV' + bytes(100))
    for command, extra in (('render', []), ('thumbnail', ['-s', '128'])):
        # One call per track is the reference.
        single = {}
        for track in tracks[:6]:
            out = work / f'single-{command}-{track.stem}.png'
            done = run(cli, command, *extra, str(track), str(out))
            expect(done.returncode == 0, f'{command} of one track', done)
            single[track.stem] = out.read_bytes()
        outputs = []
        for jobs in ('1', '5'):
            folder = work / f'{command}-j{jobs}'
            folder.mkdir()
            done = run(cli, command, *extra, '-j', jobs, '-d', str(folder),
                       *map(str, tracks[:12]), str(bad), *map(str, tracks[12:]))
            expect(done.returncode == 1, f'{command} -d with one bad track: status 1', done)
            err = done.stderr.decode()
            expect(str(bad) in err and 'file damaged' in err and err.count('\n') == 1,
                   f'{command} -d: the bad track, and only it, named with its reason', done)
            names = sorted(p.name for p in folder.iterdir())
            expect(names == sorted(t.stem + '.png' for t in tracks),
                   f'{command} -d -j {jobs} wrote {names}', done)
            for stem, expected in single.items():
                expect((folder / f'{stem}.png').read_bytes() == expected,
                       f'{command} -d -j {jobs}: {stem}.png differs from one call per track')
            outputs.append({n: (folder / n).read_bytes() for n in names})
        expect(outputs[0] == outputs[1], f'{command}: -j 1 and -j 5 give different files')
        print(f'{command} -d: {len(tracks)} tracks and a bad one, the same files at -j 1 and 5')


def test_thumbnail(cli, samples, work):
    track = samples_list(samples)[0]
    render = work / 'render.png'
    expect(run(cli, 'render', str(track), str(render)).returncode == 0, 'render')
    rw, rh, rn, rpix = pngread.read_png(render.read_bytes())
    # At the preview's height the thumbnail is the preview, centred, with
    # transparent columns beside it.
    out = work / 'thumb-560.png'
    done = run(cli, 'thumbnail', '-s', '560', str(track), str(out))
    expect(done.returncode == 0, 'thumbnail -s 560', done)
    tw, th, tn, tpix = pngread.read_png(out.read_bytes())
    expect((tw, th, tn) == (560, 560, 4), f'thumbnail {tw} x {th} x {tn}')
    for y in range(560):
        row = tpix[y * 560 * 4:(y + 1) * 560 * 4]
        expect(row[:24 * 4] == bytes(24 * 4) and row[536 * 4:] == bytes(24 * 4),
               f'row {y}: not transparent beside the image')
        inner = row[24 * 4:536 * 4]
        expected = b''.join(rpix[(y * 512 + x) * 3:(y * 512 + x) * 3 + 3] + b'\xff'
                            for x in range(512))
        expect(inner == expected, f'row {y}: the thumbnail at 560 is not the preview')
    # Standard output holds the same bytes as a file; a refused track
    # writes nothing.
    to_file = work / 'thumb.png'
    expect(run(cli, 'thumbnail', str(track), str(to_file)).returncode == 0, 'thumbnail')
    to_stdout = run(cli, 'thumbnail', str(track), '-')
    expect(to_stdout.returncode == 0 and to_stdout.stdout == to_file.read_bytes(),
           'thumbnail to standard output differs from the file', to_stdout)
    refused = run(cli, 'thumbnail', '/etc/hostname', str(work / 'no.png'))
    expect(refused.returncode == 1 and not (work / 'no.png').exists(),
           'a file that is no track gives status 1 and no file', refused)
    print('thumbnail: at 560 the preview itself; stdout as the file; refusals write nothing')


def test_manual_page_example(cli, samples, manpage):
    """The man page's info --json example is what the CLI prints."""
    text = pathlib.Path(manpage).read_text(encoding='utf-8')
    block = text.split('prints (here wrapped):', 1)[1].split('.nf\n', 1)[1].split('.fi', 1)[0]
    shown = json.loads(''.join(line.strip() for line in block.splitlines()))
    done = run(cli, 'info', '--json', str(samples / shown['file']))
    (printed,) = parse_lines(done)
    printed['file'] = shown['file']
    expect(printed == shown, f'the man page shows {shown}, the CLI prints {printed}')
    print('the man page\'s info --json example is what the CLI prints')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cli', required=True)
    parser.add_argument('--samples', required=True)
    parser.add_argument('--manpage', required=True)
    parser.add_argument('work')
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    shutil.rmtree(work, ignore_errors=True)
    samples = pathlib.Path(args.samples)
    for test in (test_info_json, test_folder_forms, test_thumbnail):
        folder = work / test.__name__
        folder.mkdir(parents=True)
        test(args.cli, samples, folder)
    test_manual_page_example(args.cli, samples, args.manpage)
    shutil.rmtree(work)


if __name__ == '__main__':
    try:
        main()
    except Failure as failure:
        print('FAILED:', failure, file=sys.stderr)
        sys.exit(1)
