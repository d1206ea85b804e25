#!/usr/bin/env python3
"""The paper's table and the provenance beside each table: runs the batch
command with --csv and --summary on a spreadsheet and checks, through
pandas.read_csv and json without options, that the summary has one row per
record agreeing with the long export's own rows (full precision, and rounded
with --digits), and that each sidecar names the program's version, the
models and buffers with their references, the options and the input's SHA-256.
Arguments: the batch command and a spreadsheet of several records."""
import hashlib
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import pandas as pd

batch, fixture = sys.argv[1], Path(sys.argv[2])
work = Path(tempfile.mkdtemp())
inp = work / fixture.name
shutil.copy(fixture, inp)
version = subprocess.run([batch, "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]


def run(*args):
    done = subprocess.run([batch, *args], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    return done.stdout


for digits in (None, 3):
    summary = work / "table.csv"
    extra = [] if digits is None else ["--digits", str(digits)]
    out = run("--csv", "--models", "--target", "qfm+0.5", "--mc", "200", "--seed", "7", "--summary", str(summary),
              *extra, str(inp))
    assert str(summary) in out.split("\n"), out
    long = pd.read_csv(work / (fixture.stem + "_o.csv"))
    own = long[long["row"] == "own"].reset_index(drop=True)
    table = pd.read_csv(summary)
    assert list(table["title"]) == list(own["title"])
    assert set(table["file"]) == {str(inp)}
    tolerance = 0 if digits is None else 0.5 * 10 ** -digits
    for column in ["P_kbar", "T_C", "Fe3_FeTot", "logfO2", "dQFM", "dFROSTQFM", "dNNO", "dCCO", "logfO2_KC1991",
                   "logfO2_B2018", "logfO2_ON2018", "logfO2_sd", "logfO2_p16", "logfO2_p84", "Fe3_FeTot_target_sd",
                   "logfO2_sd_total", "dQFM_p84_total", "Fe3_FeTot_target_sd_total"]:
        expected = own[column]
        assert ((table[column] - expected).abs() <= tolerance + 1e-12).all(), (column, table[column], expected)
    first = long[long["row"] == "target"].groupby("title", sort=False)["Fe3_FeTot"].first()
    assert ((table.set_index("title")["Fe3_FeTot_target"] - first).abs() <= tolerance + 1e-12).all()
    if digits is not None:
        text = summary.read_bytes().decode().split("\r\n")[1]
        assert all(len(f.split(".")[1]) == digits for f in text.split(",")[2:8]), text

    sha = hashlib.sha256(inp.read_bytes()).hexdigest()
    for path, kind in [(work / (fixture.stem + "_o.meta.json"), "results"), (work / "table.meta.json", "summary")]:
        meta = json.loads(path.read_text())
        assert meta["version"] == version and meta["table"] == kind, meta
        assert meta["inputs"] == [{"file": str(inp), "sha256": sha}], meta["inputs"]
        assert "Journal of Petrology" in meta["model"]["reference"]
        assert [b["column"] for b in meta["buffers"][1:]] == [
            c for c in long.columns if c[0] == "d" and c[1:].isupper() and c not in ("dQFM", "dNNO", "dCCO")]
        assert all(m["reference"] for m in meta["buffers"] + meta["empirical_models"])
        options = meta["options"]
        assert (options["target"], options["draws"], options["seed"], options["sd_oxides"]) == ("QFM+0.5", 200, 7, "2%")

methods = run("--methods", "--models", "--mc", "100", "--target", "nno-1")
for part in ["Veskar et al. (2018)", "Frost (1991)", "Kress & Carmichael (1991)", "100 draws", "NNO-1",
             "Contributions to Mineralogy and Petrology 108"]:
    assert part in methods, (part, methods)
assert "Kress" not in run("--methods"), "the empirical models only when they are shown"
print("summary and provenance read back")
