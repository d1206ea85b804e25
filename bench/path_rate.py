#!/usr/bin/python3
"""Path points per second against the batch command's records per second, side
by side on the same generated melts, in CPU time (which another load on the
machine disturbs less) and wall-clock, on one thread: the report alone, with
--target, and with a path of STEPS points closed and buffered (each of which
also writes the report). A point's cost is the path run's time beyond the
report's, per point.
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
target = "qfm+0"
line = ["--path-from", "10:1300", "--path-to", "0.001:1150", "--steps", str(steps)]


def cputime():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(args):
    wall, cpu = time.perf_counter(), cputime()
    subprocess.run([batch, "--jobs", "1", *args], check=True, capture_output=True)
    return time.perf_counter() - wall, cputime() - cpu


with tempfile.TemporaryDirectory() as folder:
    melts = Path(folder) / "melts.txt"
    with melts.open("w") as out:
        subprocess.run([sys.executable, str(here / "generate_melts.py"), str(count)], stdout=out, check=True)
    runs = {
        "report": [],
        f"--target {target}": ["--target", target],
        "path, closed": line,
        "path, buffered": [*line, "--path-mode", "buffered", "--target", target],
    }
    times = {name: timed([*args, str(melts)]) for name, args in runs.items()}
    points = count * steps
    print(f"{count} records, {steps} points each, one thread")
    for name, (wall, cpu) in times.items():
        print(f"{name:22} {wall:8.2f} s wall {cpu:8.2f} s CPU {count / cpu:9.0f} records/s CPU")
    for name, base in (("path, closed", "report"), ("path, buffered", f"--target {target}")):
        beyond = times[name][1] - times["report"][1]
        print(f"{name:22} {points / beyond:9.0f} points/s CPU beyond the report "
              f"(the {base} run: {count / times[base][1]:.0f} records/s CPU)")
