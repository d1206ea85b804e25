"""What the module's tests share: the batch command they are held against,
the repository's fixtures, and exact comparison of numbers."""
import math
import os
import shutil
import subprocess
import sys
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

SOURCE = Path(__file__).resolve().parents[2]

# Composition files whose batch results the module must reproduce: realistic
# melts, layouts the reader has rules for (a byte order mark, columns in any
# order, misnamed and missing columns, an unnamed Fe2O3, quoted titles) and
# records whose results are no numbers.
FIXTURES = [
    SOURCE / "examples" / "melts.txt",
    SOURCE / "examples" / "worked_example.txt",
    SOURCE / "tests" / "golden" / "edgecases.txt",
    SOURCE / "tests" / "fixtures" / "byteordermark.txt",
    SOURCE / "tests" / "fixtures" / "misnamed.txt",
    SOURCE / "tests" / "fixtures" / "quoted_titles.txt",
    SOURCE / "python" / "tests" / "fixtures" / "latin1_titles.txt",
]

# Whether the FPU keeps subnormals: flush-to-zero (MXCSR FTZ) turns a result
# below the least normal double into 0, denormals-are-zero (DAZ) an operand.
# Code for a fresh interpreter, which checks before and after an import.
SUBNORMALS_KEPT = """
def subnormals_kept():
    least_normal, least = float("2.2250738585072014e-308"), float("5e-324")
    return least_normal / 4 != 0 and least * 2 == float("1e-323")
"""


@pytest.fixture(scope="session")
def batch():
    path = os.environ.get("QUORVEX_BATCH")
    if not path:
        pytest.fail("QUORVEX_BATCH names the batch command (ctest sets it)")
    return path


@pytest.fixture
def runbatch(batch, tmp_path):
    """Runs the batch command on a copy of a composition file in a folder of
    its own; returns the run and the copy's path."""

    def run(fixture, *options):
        copy = tmp_path / Path(fixture).name
        if Path(fixture) != copy:
            shutil.copyfile(fixture, copy)
        done = subprocess.run([batch, "--jobs", "2", *options, str(copy)], capture_output=True)
        return done, copy

    return run


def generate(count, path, seed=1):
    """A composition file of `count` plausible melts, from the benchmarks' generator."""
    with open(path, "wb") as out:
        subprocess.run([sys.executable, str(SOURCE / "bench" / "generate_melts.py"), str(count), str(seed)],
                       stdout=out, check=True)
    return path


def samebits(a, b):
    """Equal to the bit, -0 and 0 told apart; any NaN equals any NaN."""
    a = np.asarray(a, dtype=float)
    b = np.asarray(b, dtype=float)
    if a.shape != b.shape:
        return False
    return bool(np.all((a.view(np.uint64) == b.view(np.uint64)) | (np.isnan(a) & np.isnan(b))))


def assert_sameframe(a, b):
    """The same index, columns and types; text alike, numbers to the bit."""
    assert a.index.equals(b.index) and list(a.columns) == list(b.columns) and a.dtypes.equals(b.dtypes)
    for name in a.columns:
        if a[name].dtype == object:
            assert (a[name].to_numpy() == b[name].to_numpy()).all(), name
        else:
            assert samebits(a[name], b[name]), name


def readexport(path):
    """The spreadsheet export as text, each cell as written."""
    return pd.read_csv(path, dtype=str, keep_default_na=False, encoding="utf-8", encoding_errors="surrogateescape")


def assert_export(frame, export):
    """`frame` holds the export's rows and columns: text alike, numbers to the bit."""
    assert len(frame.columns) == len(export.columns), (list(frame.columns), list(export.columns))
    assert len(frame) == len(export)
    for name, header in zip(frame.columns, export.columns):
        if frame[name].dtype == object:
            assert frame[name].tolist() == export[header].tolist(), name
        else:
            written = [float(cell) if cell else math.nan for cell in export[header]]
            assert samebits(frame[name], written), f"{name} ({header})"
