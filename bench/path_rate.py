#!/usr/bin/python3
"""Path points per second against the batch command's records per second, side
by side on the same generated melts, in CPU time (which another load on the
machine disturbs less) and wall-clock, on one thread. Closed: N records with
a path of STEPS points beside the report alone. Buffered, where each point is
a solve for every root: N/10 records beside the --target run, the batch
command's own solve per record. A point's cost is the path run's time beyond
the report's, per point.
Usage: bench/path_rate.py [N [STEPS [BATCH]]]"""
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

here = Path(__file__).resolve().parent
count = int(sys.argv[1]) if len(sys.argv) > 1 else 10_000
steps = int(sys.argv[2]) if len(sys.argv) > 2 else 50
batch = sys.argv[3] if len(sys.argv) > 3 else str(here.parent / "build" / "batch" / "quorvex-batch")
target = ["--target", "qfm+0"]
line = ["--path-from", "10:1300", "--path-to", "0.001:1150", "--steps", str(steps)]


def cputime():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(args):
    wall, cpu = time.perf_counter(), cputime()
    subprocess.run([batch, "--jobs", "1", *args], check=True, capture_output=True)
    return time.perf_counter() - wall, cputime() - cpu


def melts(folder, n):
    path = Path(folder) / f"melts{n}.txt"
    with path.open("w") as out:
        subprocess.run([sys.executable, str(here / "generate_melts.py"), str(n)], stdout=out, check=True)
    return str(path)


def compare(name, n, plain, path):
    (wall, cpu), (pathwall, pathcpu) = timed(plain), timed(path)
    points = n * steps
    print(f"{name}: {n} records, {steps} points each, one thread")
    print(f"  batch   {wall:8.2f} s wall {cpu:8.2f} s CPU  {n / cpu:8.0f} records/s CPU")
    print(f"  path    {pathwall:8.2f} s wall {pathcpu:8.2f} s CPU  {points / (pathcpu - cpu):8.0f} points/s CPU "
          "beyond the report")


with tempfile.TemporaryDirectory() as folder:
    many, few = melts(folder, count), melts(folder, max(1, count // 10))
    compare("closed (batch: the report)", count, [many], [*line, many])
    compare("buffered (batch: --target)", max(1, count // 10), [*target, few],
            [*line, "--path-mode", "buffered", *target, few])
