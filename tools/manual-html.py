#!/usr/bin/env python3
"""Turns docs/manual.md into one HTML page for a release, with
no package beyond Python: the manual uses only headings, paragraphs, lists,
tables, code blocks, pictures, links, `code` and **bold**, and that is all
this knows. Pictures are looked for in the given folder of the page
(--pictures), so the page and its pictures unpack side by side.

Parts for one system only stand between the lines
"<!-- only: windows -->" (or linux) and "<!-- only: end -->"; --system
keeps those of that system and drops the others' (with their pictures),
so each release carries a manual of its own system.

usage: manual-html.py MANUAL.md OUT.html [--pictures FOLDER] [--system SYSTEM]
       manual-html.py MANUAL.md --list-pictures [--system SYSTEM]   (the pictures it names)
"""
import argparse
import html
import re
import sys

IMAGE = re.compile(r"!\[([^\]]*)\]\(([^)\s]+)\)")
LINK = re.compile(r"\[([^\]]+)\]\(([^)\s]+)\)")
CODE = re.compile(r"`([^`]+)`")
BOLD = re.compile(r"\*\*([^*]+)\*\*")

STYLE = """
body { font-family: Segoe UI, sans-serif; max-width: 52em; margin: 2em auto; padding: 0 1em;
       line-height: 1.45; color: #222; }
code, pre { font-family: Consolas, monospace; background: #f2f2f2; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: 0.3em 0.6em; text-align: left; vertical-align: top; }
img { max-width: 100%; border: 1px solid #ccc; }
"""


ONLY = re.compile(r"\s*<!-- only: (\w+) -->\s*$")
SYSTEMS = ("linux", "windows")


def for_system(markdown, system):
    """The manual with the parts of other systems left out (all parts
    without a system); the marks themselves go in any case."""
    kept = []
    only = None
    for line in markdown.splitlines():
        mark = ONLY.match(line)
        if mark:
            only = None if mark.group(1) == "end" else mark.group(1)
            continue
        if only is None or system is None or only == system:
            kept.append(line)
    return "\n".join(kept) + "\n"


def slug(text):
    """The anchor a heading gets, as the links in the manual spell it."""
    text = re.sub(r"[^\w\- ]", "", text.lower().replace("`", ""))
    return text.replace(" ", "-")


def inline(text, pictures):
    """Escapes text and turns its inline marks into HTML; code spans first,
    so that nothing inside them is read as a mark."""
    spans = []

    def keep(fragment):
        spans.append(fragment)
        return f"\0{len(spans) - 1}\0"

    text = CODE.sub(lambda m: keep(f"<code>{html.escape(m.group(1))}</code>"), text)
    text = IMAGE.sub(lambda m: keep(
        f'<img src="{html.escape(picture_path(m.group(2), pictures))}" '
        f'alt="{html.escape(m.group(1))}">'), text)
    text = LINK.sub(lambda m: keep(
        f'<a href="{html.escape(m.group(2))}">{inline(m.group(1), pictures)}</a>'), text)
    text = html.escape(text, quote=False)
    text = BOLD.sub(r"<strong>\1</strong>", text)
    return re.sub("\0(\\d+)\0", lambda m: spans[int(m.group(1))], text)


def picture_path(src, pictures):
    name = src.rsplit("/", 1)[-1]
    return f"{pictures}/{name}" if pictures else name


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def convert(markdown, pictures):
    lines = markdown.splitlines()
    out = []
    title = "Manual"
    i = 0
    paragraph = []

    def flush():
        if paragraph:
            out.append(f"<p>{inline(' '.join(paragraph), pictures)}</p>")
            paragraph.clear()

    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if stripped.startswith("```"):
            flush()
            block = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith("```"):
                block.append(lines[i])
                i += 1
            out.append(f"<pre><code>{html.escape(chr(10).join(block))}</code></pre>")
            i += 1
            continue
        heading = re.match(r"(#{1,4}) (.*)", line)
        if heading:
            flush()
            level, text = len(heading.group(1)), heading.group(2).strip()
            if level == 1:
                title = re.sub(r"[`*]", "", text)
            out.append(f'<h{level} id="{slug(text)}">{inline(text, pictures)}</h{level}>')
            i += 1
            continue
        if stripped.startswith("|") and i + 1 < len(lines) and \
                re.match(r"^\|[\s\-:|]+\|$", lines[i + 1].strip()):
            flush()
            out.append("<table>")
            out.append("<tr>" + "".join(f"<th>{inline(c, pictures)}</th>"
                                        for c in cells(line)) + "</tr>")
            i += 2
            while i < len(lines) and lines[i].strip().startswith("|"):
                out.append("<tr>" + "".join(f"<td>{inline(c, pictures)}</td>"
                                            for c in cells(lines[i])) + "</tr>")
                i += 1
            out.append("</table>")
            continue
        item = re.match(r"(\s*)(-|\d+\.) (.*)", line)
        if item and not paragraph:
            kind = "ul" if item.group(2) == "-" else "ol"
            out.append(f"<{kind}>")
            while i < len(lines):
                item = re.match(r"(\s*)(-|\d+\.) (.*)", lines[i])
                if not item:
                    break
                text = [item.group(3)]
                i += 1
                # An item goes on over the indented lines after it.
                while i < len(lines) and lines[i].startswith("   ") and \
                        not re.match(r"\s*(-|\d+\.) ", lines[i]):
                    text.append(lines[i].strip())
                    i += 1
                out.append(f"<li>{inline(' '.join(text), pictures)}</li>")
            out.append(f"</{kind}>")
            continue
        if not stripped:
            flush()
        else:
            paragraph.append(stripped)
        i += 1
    flush()
    body = "\n".join(out)
    return (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f"<title>{html.escape(title)}</title>\n<style>{STYLE}</style>\n</head>\n"
            f"<body>\n{body}\n</body>\n</html>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("manual")
    parser.add_argument("out", nargs="?")
    parser.add_argument("--pictures", default="", help="the pictures' folder beside the page")
    parser.add_argument("--list-pictures", action="store_true")
    parser.add_argument("--system", choices=SYSTEMS, help="keep only this system's parts")
    args = parser.parse_args()
    with open(args.manual, encoding="utf-8") as f:
        markdown = for_system(f.read(), args.system)
    if args.list_pictures:
        for src in dict.fromkeys(m.group(2) for m in IMAGE.finditer(markdown)):
            print(src)
        return 0
    if not args.out:
        parser.error("OUT.html is needed")
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(convert(markdown, args.pictures))
    return 0


if __name__ == "__main__":
    sys.exit(main())
