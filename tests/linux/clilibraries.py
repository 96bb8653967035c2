"""ringblocker-cli links no GUI toolkit: the shared libraries the loader
maps for it (ldd) are at most twelve, none of them Qt's or X's, so a script
that renders a folder of tracks does not pay for a toolkit at every start.

Usage: clilibraries.py CLI"""
import subprocess
import sys

MOST_LIBRARIES = 12
TOOLKITS = ("libQt", "libX11", "libxcb", "libGL", "libfontconfig", "libfreetype")


def main():
    done = subprocess.run(["ldd", sys.argv[1]], capture_output=True, text=True)
    if done.returncode != 0:
        print(f"ldd failed with status {done.returncode}: {done.stderr}")
        return 1
    # Every line but the kernel's vDSO names a file the loader maps.
    libraries = [line.split()[0] for line in done.stdout.splitlines()
                 if line.strip() and "linux-vdso" not in line]
    problems = []
    if len(libraries) > MOST_LIBRARIES:
        problems.append(f"{len(libraries)} shared libraries, more than {MOST_LIBRARIES}")
    toolkit = [name for name in libraries if name.startswith(TOOLKITS)]
    if toolkit:
        problems.append(f"GUI toolkit libraries: {', '.join(toolkit)}")
    if problems:
        print("; ".join(problems))
        print(done.stdout)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
