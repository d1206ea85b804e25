#!/usr/bin/python3
"""The built man pages keep the characters of the programs' --help: UTF-8
throughout, no character lost to "?" (as "°C" is to "??C" when help2man
reads the help in an ASCII locale), and the batch command's temperature
options in °C.

    tests/manpage_check.py PAGE.1 ..."""
import sys
from pathlib import Path


def faults(page):
    data = page.read_bytes()
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        yield f"not UTF-8 at byte {e.start}"
    for lineno, line in enumerate(data.splitlines(), 1):
        if b"??" in line:
            yield f"line {lineno}: {line.decode('utf-8', 'replace')}"
    if page.name == "quorvex-batch.1" and data.count("°C".encode()) < 2:
        yield "the temperature options do not say °C"


def main(pages):
    problems = [f"{page}: {fault}" for page in map(Path, pages) for fault in faults(page)]
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems or not pages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
