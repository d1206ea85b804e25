"""montecarlo draws what the batch command's --mc draws: the same seed and
settings, its spreads to the bit; a spreadsheet's own uncertainties come
first; the draws themselves give the same statistics."""
import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE, readexport, samebits

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning", "ignore::quorvex.ModelWarning")

MODELS = ["KC1991", "B2018", "ON2018"]
QUANTITIES = (["logfO2", "dQFM", "dNNO", "dCCO", "O_value", "Fe3_FeTot_target"] + [f"logfO2_{m}" for m in MODELS]
              + [f"Fe3_FeTot_{m}" for m in MODELS])
# Each statistic from the inputs alone, and beside it with the models' own error.
SPREADS = [f"{q}_{s}{total}" for q in QUANTITIES for s in ["mean", "sd", "p16", "p50", "p84"]
           for total in ["", "_total"]] + ["draws", "clipped_fraction"]
# A table whose rows give some uncertainties of their own, absolute and relative.
OWN = ("Sample,SiO2,SiO2_sd,Al2O3,FeOT,FeOT_rsd,Fe3FeT,Fe3FeT_sd,MgO,CaO,Na2O,P_kbar,P_kbar_sd,T_C,T_C_sd\n"
       "A,50.1,0.5,15.2,10.4,5,0.15,0.01,7.5,11.3,2.6,2,0.3,1200,15\n"
       "B,61.2,,16.9,5.9,,0.2,,2.3,5.4,4.1,1,,1050,\n"
       "C,48.0,2,13.0,12.1,1,0.1,0.05,9.0,10.0,2.0,5,2,1250,30\n")


def batchspreads(runbatch, path, *options):
    done, copy = runbatch(path, "--csv", *options)
    assert done.returncode == 0, done.stderr
    export = readexport(copy.with_name(copy.stem + "_o.csv"))
    return copy, export[export["row"] == "own"]


def assert_spreads(frame, own):
    for name in SPREADS:
        if name not in frame:  # the target's, without a target
            assert name.startswith("Fe3_FeTot_") and (own[name] == "").all(), name
            continue
        assert samebits(frame[name], [float(c) if c else np.nan for c in own[name]]), name
    assert frame["diagnostics"].tolist() == own["diagnostics"].tolist()


@pytest.mark.parametrize("options, call", [
    (["--mc", "60", "--seed", "5"], {"n": 60, "seed": 5}),
    (["--mc", "40", "--seed", "9", "--target", "qfm+0.5", "--sd-oxides", "5%", "--sd-fe3", "0.01", "--sd-p", "1",
      "--sd-t", "2%"],
     {"n": 40, "seed": 9, "target": "qfm+0.5", "sd_oxides": "5%", "sd_fe3": 0.01, "sd_p": 1, "sd_t": "2%"}),
    (["--mc", "30", "--seed", "2", "--target", "nno", "--model-sd", "in-range,thermo=0.8"],
     {"n": 30, "seed": 2, "target": "nno", "model_sd": "in-range,thermo=0.8"}),
    (["--mc", "30", "--seed", "2", "--model-sd", "kc1991=0.25,on2018=0"],
     {"n": 30, "seed": 2, "model_sd": {"kc1991": 0.25, "on2018": 0}}),
], ids=["defaults", "target and settings", "model errors", "model errors as a dict"])
def test_the_spreads_are_the_batch_commands(options, call, runbatch):
    copy, own = batchspreads(runbatch, FIXTURES[0], *options)
    n = call.pop("n")
    melts = quorvex.read(copy)
    spreads = quorvex.montecarlo(melts, n, **call)
    assert_spreads(spreads, own)
    assert samebits(spreads["logfO2"], own["logfO2"].astype(float))
    assert_spreads(quorvex.montecarlo(melts, n, **call, jobs=1), own)
    # A part of the frame numbered as in the whole draws as the whole does.
    assert_spreads(quorvex.montecarlo(melts.iloc[2:], n, **call, first=3), own.iloc[2:])


def test_a_spreadsheets_own_uncertainties_come_first(runbatch, tmp_path):
    table = tmp_path / "own.csv"
    table.write_text(OWN)
    copy, own = batchspreads(runbatch, table, "--mc", "50", "--seed", "2")
    melts = quorvex.read(copy)
    assert {"SiO2_wtpct_sd", "FeOT_wtpct_rsd", "Fe3_FeTot_sd", "P_kbar_sd", "T_C_sd"} <= set(melts.columns)
    assert np.isnan(melts.loc[1, "SiO2_wtpct_sd"]) and melts.loc[2, "T_C_sd"] == 30
    spreads = quorvex.montecarlo(melts, 50, seed=2)
    assert_spreads(spreads, own)
    # Without them the defaults draw other numbers.
    plain = quorvex.montecarlo(melts.drop(columns=[c for c in melts if c.endswith("sd")]), 50, seed=2)
    assert not samebits(plain["logfO2_sd"], spreads["logfO2_sd"])


def test_an_uncertainty_both_ways_or_unreadable_is_refused():
    melts = quorvex.read(FIXTURES[0]).iloc[:1]
    with pytest.raises(ValueError, match="SiO2_wtpct has an absolute and a relative"):
        quorvex.montecarlo(melts.assign(SiO2_wtpct_sd=0.5, SiO2_wtpct_rsd=1), 5)
    with pytest.raises(ValueError, match="sd_p is \"ten\""):
        quorvex.montecarlo(melts, 5, sd_p="ten")
    with pytest.raises(ValueError, match="n is 0: the draws of each melt, a whole number from 1"):
        quorvex.montecarlo(melts, 0)
    for model_sd in ["thermo=-1", "all", {"melts": 0.5}, {"thermo": float("nan")}]:
        with pytest.raises(ValueError, match="model_sd: .* is no model error: give whole, in-range, none"):
            quorvex.montecarlo(melts, 5, model_sd=model_sd)


def test_the_draws_give_the_spreads():
    melts = quorvex.read(FIXTURES[0])
    spreads = quorvex.montecarlo(melts, 80, seed=4, target="nno")
    draws = quorvex.montecarlo(melts, 80, seed=4, target="nno", draws=True)
    assert len(draws) == 80 * len(melts) and list(draws.index) == list(np.repeat(melts.index, 80))
    assert draws["draw"].tolist() == list(range(80)) * len(melts)
    for label, group in draws.groupby(level=0):
        row = spreads.loc[label]
        for name in ["logfO2", "dQFM", "O_value", "Fe3_FeTot_target", "logfO2_B2018", "Fe3_FeTot_ON2018"]:
            for total in ["", "_total"]:
                values = group[name + total].dropna()
                assert np.isclose(values.mean(), row[f"{name}_mean{total}"], rtol=1e-12, atol=1e-12), name + total
                assert np.quantile(values, 0.16) == pytest.approx(row[f"{name}_p16{total}"], rel=1e-12,
                                                                  abs=1e-12), name + total
        assert group["clipped"].mean() == row["clipped_fraction"]
    assert isinstance(draws, pd.DataFrame) and draws["clipped"].dtype == bool
    # A draw's model error raises the model's log fO2 and its offsets alike, and leaves the O value.
    error = draws["logfO2_total"] - draws["logfO2"]
    assert np.allclose(draws["dQFM_total"] - draws["dQFM"], error, rtol=0, atol=1e-12)
    assert samebits(draws["O_value_total"], draws["O_value"])
    assert error.std() == pytest.approx(0.597, rel=0.25)
