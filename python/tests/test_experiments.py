"""A spreadsheet of experiments from Python: P2O5 and the measured log fO2
read into the frame, and each model's residual against it as the batch
command gives it, row by row and summarised."""
import math

import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import SOURCE, readexport, samebits

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning")

EXPERIMENTS = SOURCE / "tests" / "fixtures" / "experiments" / "borisov2018.csv"
MODELS = ["V2018", "KC1991", "B2018", "ON2018"]


def test_a_spreadsheet_of_experiments_reads_its_p2o5_and_measurement():
    melts = quorvex.read(EXPERIMENTS)
    assert len(melts) == 435
    given = pd.read_csv(EXPERIMENTS)
    assert samebits(melts["logfO2_measured"], given["logfO2"].to_numpy())
    assert (melts["P2O5_wtpct"] > 0).sum() == (given["P2O5"] > 0).sum()
    assert "NiO_wtpct" not in melts.columns  # no such column in the file


def test_a_composition_file_has_neither():
    melts = quorvex.read(SOURCE / "examples" / "melts.txt")
    assert not {"P2O5_wtpct", "NiO_wtpct", "logfO2_measured"} & set(melts.columns)
    with pytest.raises(ValueError, match="logfO2_measured"):
        quorvex.residuals(melts)


def test_residuals_are_the_batch_commands_row_by_row_and_summarised(runbatch):
    done, copy = runbatch(EXPERIMENTS, "--csv")
    assert done.returncode == 0, done.stderr
    export = readexport(copy.with_name(copy.stem + "_o.csv"))
    own = export[export["row"] == "own"]
    frame = quorvex.residuals(quorvex.read(copy))
    for model in MODELS:
        assert samebits(frame[model], [float(c) for c in own["residual_" + model]]), model

    # The summary as the batch command prints it, to its three decimals.
    lines = done.stdout.decode().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("Models against"))
    printed = {line.split()[0]: line.split()[1:] for line in lines[start + 2:] if line.split()[0] in
               ("mean", "sd", "RMSE", "n")}
    summary = frame.attrs["summary"]
    for i, model in enumerate(MODELS):
        assert summary.loc[model, "n"] == int(printed["n"][i]) == 435
        for stat, column in (("mean", "mean"), ("sd", "sd"), ("RMSE", "rmse")):
            assert math.isclose(summary.loc[model, column], float(printed[stat][i]), abs_tol=5e-4), (model, stat)


def test_p2o5_moves_the_empirical_models_and_not_the_thermodynamic_one():
    melts = quorvex.read(EXPERIMENTS)
    rich = melts[melts["P2O5_wtpct"] > 5].head(3)
    without = rich.drop(columns="P2O5_wtpct")
    a, b = quorvex.compute(rich, ratios=[]), quorvex.compute(without, ratios=[])
    assert samebits(a["logfO2"], b["logfO2"].to_numpy())
    assert (np.abs(a["logfO2_B2018"] - b["logfO2_B2018"]) > 0.1).all()
