#!/usr/bin/env python3
"""The Windows release as a user gets it: packs the build with cpack and
checks the ZIP. It holds one folder with both programs, the README for
Windows users, the manual (manual.html and every picture it shows, in
manual/), the MIT licence (LICENSE.txt) and the sample tracks, nothing else; ringblocker.exe is a
64-bit GUI program and ringblocker-cli.exe a 64-bit console program; and
neither needs a DLL that Windows does not bring (no compiler runtime, no
C++ library, no Qt); both carry the version information CMake gives them
(company, copyright, product, version), and the icon they are built with
holds every size Windows asks for. Then the unpacked CLI runs under the
emulator and reads a unpacked sample.

usage: releasezip.py --cpack CPACK --config CPackConfig.cmake --emulator WRAPPER
                     --samples NAME... --manual MANUAL.md --converter MANUAL_HTML.PY --icon ICO --version V
                     --company C --copyright C --product P -- WORKDIR
"""
import argparse
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile

# What a 64-bit Windows 10 or 11 brings along; the programs may import
# nothing else.
SYSTEM_DLLS = {
    'advapi32.dll', 'comctl32.dll', 'comdlg32.dll', 'gdi32.dll', 'kernel32.dll',
    'msvcrt.dll', 'ole32.dll', 'oleaut32.dll', 'shell32.dll', 'shlwapi.dll', 'user32.dll',
    'windowscodecs.dll', 'winmm.dll', 'ntdll.dll', 'uxtheme.dll',
}
MACHINE_AMD64 = 0x8664
# Windows picks from these for the taskbar, the title bar, Explorer's views
# and the 125 to 200 % scales; 256 is stored as PNG.
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
SUBSYSTEM_GUI, SUBSYSTEM_CONSOLE = 2, 3


class Failure(Exception):
    pass


def pe_facts(data):
    """Machine, subsystem and the names of the imported DLLs of a PE32+ file."""
    if data[:2] != b'MZ':
        raise Failure('not an executable')
    (pe,) = struct.unpack_from('<I', data, 0x3C)
    if data[pe:pe + 4] != b'PE\0\0':
        raise Failure('no PE header')
    machine, sections, _, _, _, optional_size, _ = struct.unpack_from('<HHIIIHH', data, pe + 4)
    optional = pe + 24
    (magic,) = struct.unpack_from('<H', data, optional)
    if magic != 0x20B:
        raise Failure('not a 64-bit (PE32+) image')
    (subsystem,) = struct.unpack_from('<H', data, optional + 68)
    import_rva, _ = struct.unpack_from('<II', data, optional + 112 + 8)
    section_table = optional + optional_size
    spans = []
    for i in range(sections):
        at = section_table + 40 * i
        vsize, vaddr, raw_size, raw_at = struct.unpack_from('<IIII', data, at + 8)
        spans.append((vaddr, max(vsize, raw_size), raw_at))

    def offset(rva):
        for vaddr, size, raw_at in spans:
            if vaddr <= rva < vaddr + size:
                return raw_at + rva - vaddr
        raise Failure(f'address {rva:#x} in no section')

    names = []
    at = offset(import_rva) if import_rva else None
    while at is not None:
        _, _, _, name_rva, thunks = struct.unpack_from('<IIIII', data, at)
        if name_rva == 0 and thunks == 0:
            break
        start = offset(name_rva)
        names.append(data[start:data.index(b'\0', start)].decode('ascii').lower())
        at += 20
    return machine, subsystem, names


def version_strings(data, keys):
    """The values of the version information's strings: each is the key in
    UTF-16 with its terminator, zero padding to a 32-bit boundary, then the
    value up to its terminator."""
    values = {}
    for key in keys:
        at = data.find(key.encode('utf-16-le') + b'\0\0')
        if at < 0:
            continue
        at += 2 * len(key) + 2
        while data[at:at + 2] == b'\0\0':
            at += 2
        end = at
        while data[end:end + 2] != b'\0\0':
            end += 2
        values[key] = data[at:end].decode('utf-16-le')
    return values


def icon_images(data):
    """(size, kind) of each image of an .ico file: 'png' or the bitmap's bits."""
    _, kind, count = struct.unpack_from('<HHH', data, 0)
    if kind != 1:
        raise Failure('the icon file is no icon')
    images = []
    for i in range(count):
        width, height, _, _, _, _, size, at = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        width, height = width or 256, height or 256
        image = data[at:at + size]
        if image[:8] == b'\x89PNG\r\n\x1a\n':
            png_width, png_height = struct.unpack_from('>II', image, 16)
            if (png_width, png_height) != (width, height):
                raise Failure(f'icon entry {width} px holds a PNG of {png_width} x {png_height}')
            images.append((width, 'png'))
        else:
            header, bmp_width, bmp_height, _, bits = struct.unpack_from('<IiiHH', image, 0)
            if header != 40 or (bmp_width, bmp_height) != (width, 2 * height):
                raise Failure(f'icon entry {width} px holds a bitmap of {bmp_width} x {bmp_height}')
            images.append((width, f'{bits}-bit'))
    return images


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cpack', required=True)
    parser.add_argument('--config', required=True)
    parser.add_argument('--emulator', required=True)
    parser.add_argument('--samples', nargs='+', required=True,
                        help='the names of the shipped sample tracks')
    parser.add_argument('--manual', required=True, help="the manual's Markdown source")
    parser.add_argument('--converter', required=True, help='tools/manual-html.py')
    parser.add_argument('--icon', required=True)
    parser.add_argument('--version', required=True)
    parser.add_argument('--company', required=True)
    parser.add_argument('--copyright', required=True)
    parser.add_argument('--product', required=True)
    parser.add_argument('workdir')
    args = parser.parse_args()
    with open(args.icon, 'rb') as f:
        images = icon_images(f.read())
    expected_images = [(s, 'png' if s == 256 else '32-bit') for s in ICON_SIZES]
    if images != expected_images:
        raise Failure(f'the icon holds {images}, expected {expected_images}')
    shutil.rmtree(args.workdir, ignore_errors=True)
    os.makedirs(args.workdir)
    subprocess.run([args.cpack, '--config', args.config, '-B', args.workdir], check=True,
                   stdout=subprocess.DEVNULL)
    zips = glob.glob(os.path.join(args.workdir, 'kestrova-ringblocker-*-windows-x64.zip'))
    if len(zips) != 1:
        raise Failure(f'expected one release ZIP, found {zips}')
    folder = os.path.basename(zips[0])[:-len('.zip')]
    with zipfile.ZipFile(zips[0]) as archive:
        files = sorted(n for n in archive.namelist() if not n.endswith('/'))
        # The Windows parts of the manual, as the release's converter takes them.
        pictures = set(subprocess.run(
            [sys.executable, args.converter, args.manual, '--list-pictures', '--system',
             'windows'], check=True, capture_output=True, text=True).stdout.split())
        expected = sorted([f'{folder}/ringblocker.exe', f'{folder}/ringblocker-cli.exe',
                           f'{folder}/ringblocker-thumbnails.dll',
                           f'{folder}/README.txt', f'{folder}/LICENSE.txt',
                           f'{folder}/manual.html']
                          + [f'{folder}/samples/{s}' for s in args.samples]
                          + [f'{folder}/manual/{p}' for p in pictures])
        if files != expected:
            raise Failure(f'the ZIP holds {files}, expected {expected}')
        unpacked = os.path.join(args.workdir, 'unpacked')
        archive.extractall(unpacked)
    for program, subsystem in (('ringblocker.exe', SUBSYSTEM_GUI),
                               ('ringblocker-cli.exe', SUBSYSTEM_CONSOLE)):
        with open(os.path.join(unpacked, folder, program), 'rb') as f:
            data = f.read()
        machine, found_subsystem, dlls = pe_facts(data)
        wanted = {'CompanyName': args.company, 'LegalCopyright': args.copyright,
                  'ProductName': args.product, 'FileVersion': args.version,
                  'ProductVersion': args.version, 'OriginalFilename': program}
        found = version_strings(data, wanted)
        if found != wanted:
            raise Failure(f'{program}: version information {found}, expected {wanted}')
        if machine != MACHINE_AMD64 or found_subsystem != subsystem:
            raise Failure(f'{program}: machine {machine:#x}, subsystem {found_subsystem}')
        foreign = sorted(set(dlls) - SYSTEM_DLLS)
        if foreign:
            raise Failure(f'{program} needs DLLs Windows does not bring: {foreign}')
        print(f'{program}: x64, subsystem {subsystem}, imports {", ".join(sorted(dlls))}')
    home = os.path.join(unpacked, folder)
    with open(os.path.join(home, 'LICENSE.txt'), encoding='utf-8') as f:
        if not f.read().startswith('MIT License\n'):
            raise Failure('LICENSE.txt is not the MIT licence')
    with open(os.path.join(home, 'manual.html'), encoding='utf-8') as f:
        shown = re.findall(r'<img src="([^"]+)"', f.read())
    missing = [src for src in shown if not os.path.isfile(os.path.join(home, src))]
    if len(shown) != len(pictures) or missing:
        raise Failure(f'manual.html shows {len(shown)} pictures, the manual names '
                      f'{len(pictures)}; not in the ZIP: {missing}')
    info = subprocess.run([args.emulator, os.path.join(home, 'ringblocker-cli.exe'), 'info',
                           os.path.join('samples', 'alpine.trk')], cwd=home,
                          capture_output=True, text=True, timeout=120)
    if info.returncode != 0 or 'loads: yes' not in info.stdout:
        raise Failure(f'the unpacked CLI did not read its sample: {info.returncode}\n'
                      f'{info.stdout}{info.stderr}')
    print(f'icon: {", ".join(f"{s} px {k}" for s, k in images)}; version {args.version}, '
          f'{args.copyright}')
    print('release ZIP: complete, self-contained, its CLI reads its sample')
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except Failure as failure:
        print(f'release ZIP: {failure}', file=sys.stderr)
        sys.exit(1)
