#!/usr/bin/python3
"""Every option of the batch command reads in the built guide as it is typed:
with two ASCII hyphens, never turned into a dash (reStructuredText makes
"--mc" in a docstring's running text "–mc", which a copy into a shell fails on).

    tests/docs_options.py QUORVEX-BATCH GUIDE-HTML-DIR"""
import re
import subprocess
import sys
from html.parser import HTMLParser
from pathlib import Path


class Text(HTMLParser):
    def __init__(self):
        super().__init__()
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def pagetext(page):
    parser = Text()
    parser.feed(page.read_text(encoding="utf-8"))
    return "".join(parser.parts)


def main(batch, guide):
    helptext = subprocess.run([batch, "--help"], capture_output=True, text=True, check=True).stdout
    options = sorted(set(re.findall(r"--([a-z][a-z0-9-]+)", helptext)))
    problems = []
    for page in sorted(Path(guide).glob("*.html")):
        text = pagetext(page)
        for option in options:
            for dash in re.findall(rf"[\u2010-\u2015\u2212]+{re.escape(option)}\b", text):
                problems.append(f"{page.name}: {dash!r} for --{option}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems or not options else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
