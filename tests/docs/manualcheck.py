#!/usr/bin/env python3
"""The manual as shipped: every picture docs/manual.md shows is in docs/
as a PNG (the end-to-end tests make them; tools/update-manual-shots.sh
copies them there), and its HTML form for the Windows release
(tools/manual-html.py) shows each of them and has a heading for each of
its own links.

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
    page = os.path.join(workdir, "manual.html")
    subprocess.run([sys.executable, converter, manual, page, "--pictures", "manual"], check=True)
    with open(page, encoding="utf-8") as f:
        html = f.read()
    shown = re.findall(r'<img src="manual/([^"]+)"', html)
    if shown != pictures:
        problems.append(f"manual.html shows {shown}, the manual {pictures}")
    ids = set(re.findall(r' id="([^"]+)"', html))
    for anchor in re.findall(r'<a href="#([^"]+)"', html):
        if anchor not in ids:
            problems.append(f"manual.html links to #{anchor}, a heading it does not have")
    for leftover in ("**", "](", "```"):
        if leftover in re.sub(r"<(pre|code)>.*?</\1>", "", html, flags=re.S):
            problems.append(f"manual.html still holds Markdown: {leftover!r}")

    for problem in problems:
        print(f"manual: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"manual: {len(pictures)} pictures in docs/, manual.html shows them all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
