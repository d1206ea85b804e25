#!/usr/bin/python3
"""Runs the command lines the README and the guide show, and compares what
they print with what the pages say they print.

    docs_commands.py BUILD PAGE_OR_FOLDER...

Every ```console block of a page is checked: a line starting with "$ " is a
command, the lines after it up to the next command are its output (standard
output and standard error as a terminal shows them). The commands of a page
run one after another, in a scratch folder of its own holding a copy of the
shipped examples and the experiments' table, with build/batch and build/python
of BUILD linked in and the batch command on the PATH. A report a page's
commands write that the repository ships (examples/*_o.txt) must come out byte
for byte as shipped."""
import difflib
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]
BLOCK = re.compile(r"^```console\n(.*?)^```$", re.M | re.S)


def commands(page):
    """(command, expected output) pairs of the page's console blocks, in order."""
    for block in BLOCK.findall(page.read_text(encoding="utf-8")):
        for chunk in re.split(r"^\$ ", block, flags=re.M)[1:]:
            command, _, output = chunk.partition("\n")
            yield command, output


def scratch(build, folder):
    for part in ("examples", "tests/fixtures/experiments"):
        target = folder / part
        target.mkdir(parents=True)
        for file in (SOURCE / part).iterdir():
            if file.is_file():
                (target / file.name).write_bytes(file.read_bytes())
    (folder / "build").mkdir()
    for part in ("batch", "python"):
        (folder / "build" / part).symlink_to(build / part)


def check(build, page):
    faults = []
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        scratch(build, folder)
        env = {**os.environ, "PATH": f"{build / 'batch'}:{os.environ['PATH']}",
               "PYTHONPATH": str(build / "python"), "PYTHONDONTWRITEBYTECODE": "1", "MPLBACKEND": "Agg"}
        for command, expected in commands(page):
            done = subprocess.run(["bash", "-c", command], cwd=folder, env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
            if done.stdout != expected:
                diff = difflib.unified_diff(expected.splitlines(), done.stdout.splitlines(), "the page", "the run",
                                            lineterm="")
                faults.append(f"{page.name}: $ {command}\n" + "\n".join(diff))
        for report in sorted((folder / "examples").glob("*_o.txt")):
            shipped = SOURCE / "examples" / report.name
            if shipped.exists() and report.read_bytes() != shipped.read_bytes():
                faults.append(f"{page.name}: {report.name} differs from the shipped one")
    return faults


def main():
    build = Path(sys.argv[1]).resolve()
    pages = []
    for arg in map(Path, sys.argv[2:]):
        pages += sorted(arg.glob("*.md")) if arg.is_dir() else [arg]
    checked = [page for page in pages if any(commands(page))]
    faults = [fault for page in checked for fault in check(build, page)]
    print("\n\n".join(faults) or f"{sum(len(list(commands(p))) for p in checked)} commands on "
          f"{len(checked)} pages print what the pages say")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
