"""The thumbnailer entry as a file manager uses it: the key file read, its
Exec line split into arguments and its field codes expanded (%s the size,
%i the input path, %u its URI, %o the output path, %% a percent sign) the way
the file managers' thumbnailer helpers do, the program found on PATH and run
without a shell, and the PNG it leaves checked.

Run as a script, it installs a build with `cmake --install` into a scratch
prefix and checks the installed entry against `ringblocker-cli thumbnail`
of the build, byte for byte, at the sizes the file managers ask for."""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))
import pngread  # noqa: E402

GROUP = 'Thumbnailer Entry'
TRACK_TYPE = 'application/x-kestrova-track'
# GNOME Files asks for 128 (normal), 256 (large), 512 and 1024 (x-large, xx-large).
FILE_MANAGER_SIZES = (128, 256, 512, 1024)


class Failure(Exception):
    pass


def read_entry(path):
    """The keys of the [Thumbnailer Entry] group."""
    keys, group = {}, None
    for line in pathlib.Path(path).read_text(encoding='utf-8').splitlines():
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        if line.startswith('[') and line.endswith(']'):
            group = line[1:-1]
            continue
        if '=' not in line:
            raise Failure(f'{path}: a line that is no key: {line!r}')
        key, value = line.split('=', 1)
        if group == GROUP:
            keys[key.strip()] = value.strip()
    for key in ('Exec', 'MimeType'):
        if key not in keys:
            raise Failure(f'{path}: [{GROUP}] has no {key}')
    return keys


def split_exec(line):
    """Exec's arguments as the desktop entry rules split them: spaces apart,
    double quotes around an argument with \\" \\` \\$ \\\\ escaped inside."""
    args, current, quoted, started, i = [], '', False, False, 0
    while i < len(line):
        c = line[i]
        if quoted:
            if c == '\\' and i + 1 < len(line) and line[i + 1] in '"`$\\':
                current += line[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                current += c
        elif c == '"':
            quoted, started = True, True
        elif c == ' ':
            if started or current:
                args.append(current)
            current, started = '', False
        else:
            current += c
        i += 1
    if quoted:
        raise Failure(f'Exec has an open quote: {line!r}')
    if started or current:
        args.append(current)
    return args


def expand(args, size, input_path, output_path):
    """Each field code replaced inside its argument, never split."""
    codes = {'s': str(size), 'i': input_path, 'o': output_path,
             'u': pathlib.Path(os.path.abspath(input_path)).as_uri(), '%': '%'}
    expanded = []
    for arg in args:
        out, i = '', 0
        while i < len(arg):
            if arg[i] == '%' and i + 1 < len(arg):
                if arg[i + 1] not in codes:
                    raise Failure(f'Exec holds the unknown field code %{arg[i + 1]}')
                out += codes[arg[i + 1]]
                i += 2
            else:
                out += arg[i]
                i += 1
        expanded.append(out)
    return expanded


def run_entry(entry_path, bin_dir, input_path, output_path, size):
    """Runs the entry for one file as a file manager does; the completed
    process, with the expanded command in .args."""
    keys = read_entry(entry_path)
    if TRACK_TYPE not in [t for t in keys['MimeType'].split(';') if t]:
        raise Failure(f'the entry is not for {TRACK_TYPE}: MimeType={keys["MimeType"]}')
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get('PATH', ''))
    for name in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM'):
        env.pop(name, None)
    if 'TryExec' in keys and shutil.which(keys['TryExec'], path=env['PATH']) is None:
        raise Failure(f'TryExec={keys["TryExec"]} is not on PATH {env["PATH"]}')
    argv = expand(split_exec(keys['Exec']), size, input_path, output_path)
    program = shutil.which(argv[0], path=env['PATH'])
    if program is None:
        raise Failure(f'{argv[0]} is not on PATH {env["PATH"]}')
    return subprocess.run([program] + argv[1:], env=env, capture_output=True, timeout=60)


def check_png(path, size):
    """A size x size RGBA PNG: transparent at the corners, opaque at the centre."""
    width, height, channels, pixels = pngread.read_png(pathlib.Path(path).read_bytes())
    if (width, height, channels) != (size, size, 4):
        raise Failure(f'{path}: {width} x {height} with {channels} channels, '
                      f'not {size} x {size} RGBA')

    def alpha(x, y):
        return pixels[(y * width + x) * 4 + 3]

    if alpha(0, 0) != 0 or alpha(size - 1, size - 1) != 0:
        raise Failure(f'{path}: the corners are not transparent')
    if alpha(size // 2, size // 2) != 255:
        raise Failure(f'{path}: the centre is not opaque')


def describe(process):
    return (f'{process.args}: status {process.returncode}\n'
            f'stdout: {process.stdout!r}\nstderr: {process.stderr!r}')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', required=True)
    parser.add_argument('--cli', required=True, help="the build's ringblocker-cli")
    parser.add_argument('--samples', required=True)
    parser.add_argument('work')
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    prefix = os.path.join(args.work, 'prefix')
    os.makedirs(prefix)
    subprocess.run(['cmake', '--install', args.build, '--prefix', prefix], check=True,
                   capture_output=True)
    entry = os.path.join(prefix, 'share', 'thumbnailers', 'kestrova-ringblocker.thumbnailer')
    bin_dir = os.path.join(prefix, 'bin')

    # A name with a space, a quote and a non-ASCII letter reaches the
    # program as one argument.
    track = os.path.join(args.work, 'Küste "alt" 2.trk')
    shutil.copyfile(os.path.join(args.samples, 'harbour.trk'), track)
    for size in FILE_MANAGER_SIZES:
        out = os.path.join(args.work, f'thumb-{size}.png')
        done = run_entry(entry, bin_dir, track, out, size)
        if done.returncode != 0 or not os.path.exists(out):
            raise Failure('the entry made no thumbnail: ' + describe(done))
        check_png(out, size)
        direct = os.path.join(args.work, f'cli-{size}.png')
        cli = subprocess.run([args.cli, 'thumbnail', '-s', str(size), track, direct],
                             capture_output=True)
        if cli.returncode != 0:
            raise Failure('the CLI made no thumbnail: ' + describe(cli))
        if pathlib.Path(out).read_bytes() != pathlib.Path(direct).read_bytes():
            raise Failure(f'at {size} the entry and ringblocker-cli thumbnail differ')
        print(f'{size}: {os.path.getsize(out)} bytes, the same as ringblocker-cli thumbnail')

    # A file of the type that is no track: a failure status and no file,
    # so the file manager shows its icon and notes the failure.
    broken = os.path.join(args.work, 'broken.trk')
    pathlib.Path(broken).write_bytes(b'\x05\x01KV' + b'\x00' * 40)
    out = os.path.join(args.work, 'broken.png')
    done = run_entry(entry, bin_dir, broken, out, 256)
    if done.returncode == 0 or os.path.exists(out):
        raise Failure('a damaged track gave a thumbnail: ' + describe(done))
    print('a damaged track: status', done.returncode, 'and no file')
    shutil.rmtree(args.work)


if __name__ == '__main__':
    try:
        main()
    except Failure as failure:
        print('FAILED:', failure, file=sys.stderr)
        sys.exit(1)
