#!/usr/bin/env python3
"""The manual as shipped: every picture docs/manual.md shows is in docs/
as a PNG (the end-to-end tests make them; tools/update-manual-shots.sh
copies them there), and its HTML form for each system's release
(tools/manual-html.py --system) shows that system's pictures, none of the
other's and none of its install steps, and has a heading for each of its
own links.

usage: manualcheck.py DOCS_FOLDER CONVERTER WORKDIR
"""
import os
import re
import subprocess
import sys

PNG = b"\x89PNG\r\n\x1a\n"


def main():
    docs, converter, workdir = sys.argv[1:4]
    manual = os.path.join(docs, "manual.md")
    with open(manual, encoding="utf-8") as f:
        text = f.read()
    pictures = list(dict.fromkeys(re.findall(r"!\[[^\]]*\]\(([^)\s]+)\)", text)))
    problems = []
    for name in pictures:
        path = os.path.join(docs, name)
        if not os.path.isfile(path):
            problems.append(f"{name}: missing in docs/ (tools/update-manual-shots.sh makes it)")
            continue
        with open(path, "rb") as f:
            if f.read(8) != PNG:
                problems.append(f"{name}: not a PNG")
    for system in ("linux", "windows"):
        if not any(name.startswith(f"manual-{system}-") for name in pictures):
            problems.append(f"the manual shows no picture of the tool on {system}")

    os.makedirs(workdir, exist_ok=True)
    # Each release carries the manual of its own system: no picture, no
    # install step of the other one.
    foreign_steps = {"windows": ("sudo ", "apt install", "/usr/share", "tools/run.sh"),
                     "linux": (".msi", "%LOCALAPPDATA%", "Settings, Apps")}
    for system, other in (("linux", "windows"), ("windows", "linux")):
        page = os.path.join(workdir, f"manual-{system}.html")
        subprocess.run([sys.executable, converter, manual, page, "--pictures", "manual",
                        "--system", system], check=True)
        with open(page, encoding="utf-8") as f:
            html = f.read()
        listed = subprocess.run([sys.executable, converter, manual, "--list-pictures",
                                 "--system", system], check=True, capture_output=True,
                                text=True).stdout.split()
        shown = re.findall(r'<img src="manual/([^"]+)"', html)
        if shown != listed or not shown:
            problems.append(f"manual-{system}.html shows {shown}, the list is {listed}")
        for name in shown:
            if name.startswith(f"manual-{other}-"):
                problems.append(f"the {system} manual shows {name}")
        for step in foreign_steps[system]:
            if step in html:
                problems.append(f"the {system} manual holds {step!r}, a step of {other}")
        ids = set(re.findall(r' id="([^"]+)"', html))
        for anchor in re.findall(r'<a href="#([^"]+)"', html):
            if anchor not in ids:
                problems.append(f"manual-{system}.html links to #{anchor}, a heading it does not have")
        for leftover in ("**", "](", "```", "<!--"):
            if leftover in re.sub(r"<(pre|code)>.*?</\1>", "", html, flags=re.S):
                problems.append(f"manual-{system}.html still holds Markdown: {leftover!r}")

    for problem in problems:
        print(f"manual: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"manual: {len(pictures)} pictures in docs/; each system's manual.html shows its "
          "own and no step of the other system")
    return 0


if __name__ == "__main__":
    sys.exit(main())
