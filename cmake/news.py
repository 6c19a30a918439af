#!/usr/bin/env python3
"""Makes the package's changelog and the AppStream release notes from NEWS.md, so that neither is
written twice.

usage: news.py changelog NEWS.md PACKAGE MAINTAINER OUTPUT
       news.py metainfo NEWS.md TEMPLATE OUTPUT

NEWS.md has one section per version, "## VERSION (YYYY-MM-DD)", newest first, each a list of
"- " items that may run over several lines.
"""
import datetime
import html
import re
import sys

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)$")


def releases(path):
    found, item = [], None
    with open(path, encoding="utf-8") as news:
        for line in news.read().splitlines():
            heading = HEADING.match(line)
            if heading:
                found.append((heading[1], heading[2], []))
            elif found and line.startswith("- "):
                found[-1][2].append(line[2:].strip())
            elif found and found[-1][2] and line.startswith("  "):
                found[-1][2][-1] += " " + line.strip()
    if not found:
        sys.exit(f"{path}: no section like '## 1.0 (2026-01-31)'")
    return found


def wrapped(text, width, first, rest):
    lines, line = [], first
    for word in text.split():
        if len(line) + len(word) > width and line.strip() not in ("", "*"):
            lines.append(line.rstrip())
            line = rest
        line += word + " "
    lines.append(line.rstrip())
    return lines


def changelog(news, package, maintainer):
    entries = []
    for version, date, items in releases(news):
        day = datetime.datetime.strptime(date, "%Y-%m-%d").replace(tzinfo=datetime.timezone.utc)
        lines = [f"{package} ({version}) unstable; urgency=medium", ""]
        for item in items:
            lines += wrapped(item, 78, "  * ", "    ")
        lines += ["", f" -- {maintainer}  {day.strftime('%a, %d %b %Y %H:%M:%S +0000')}"]
        entries.append("\n".join(lines))
    return "\n\n".join(entries) + "\n"


def metainfo(news, template):
    notes = ["  <releases>"]
    for version, date, items in releases(news):
        notes.append(f'    <release version="{version}" date="{date}">')
        notes.append("      <description>")
        notes.append("        <ul>")
        notes += [f"          <li>{html.escape(item, quote=False)}</li>" for item in items]
        notes += ["        </ul>", "      </description>", "    </release>"]
    notes.append("  </releases>")
    with open(template, encoding="utf-8") as source:
        text = source.read()
    if "</component>" not in text:
        sys.exit(f"{template}: no </component>")
    return text.replace("</component>", "\n".join(notes) + "\n</component>")


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "changelog":
        text = changelog(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 5 and sys.argv[1] == "metainfo":
        text = metainfo(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__.splitlines()[3])
    with open(sys.argv[-1], "w", encoding="utf-8") as out:
        out.write(text)


if __name__ == "__main__":
    main()
