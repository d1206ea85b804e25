"""A ratio or total iron set in a frame is the one computed: never left
unread beside the FeO and Fe2O3 that read gives, nor guessed at when the
two accounts of the iron disagree."""
import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE, assert_sameframe

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning", "ignore::quorvex.ModelWarning")

GLASSES = SOURCE / "examples" / "glasses.csv"


def assert_close(a, b):
    """The same columns; text alike, numbers to 1e-12."""
    assert list(a.columns) == list(b.columns)
    for name in a.columns:
        if a[name].dtype == object:
            assert a[name].tolist() == b[name].tolist(), name
        else:
            assert np.allclose(a[name], b[name], rtol=1e-12, atol=1e-12, equal_nan=True), name


def glasses(tmp_path, ratios=None, totals=None):
    """The example spreadsheet, with its ratio or total iron cells replaced."""
    frame = pd.read_csv(GLASSES, dtype=str, keep_default_na=False)
    if ratios is not None:
        frame["Fe3FeT"] = [repr(r) for r in ratios]
    if totals is not None:
        frame["FeOT"] = [repr(t) for t in totals]
    path = tmp_path / "edited.csv"
    frame.to_csv(path, index=False)
    return quorvex.read(path)


def test_a_ratio_set_splits_the_total_iron_anew(tmp_path):
    melts = quorvex.read(GLASSES)
    edited = melts.assign(Fe3_FeTot=[0.2, 0.3])
    results = quorvex.compute(edited)
    own = results[results["row"] == "own"]
    assert np.allclose(own["Fe3_FeTot"], [0.2, 0.3], rtol=0, atol=1e-12)
    # The total iron kept: the spreadsheet with its ratio cells so edited.
    spreadsheet = glasses(tmp_path, ratios=[0.2, 0.3])
    assert_close(results, quorvex.compute(spreadsheet))
    assert not np.allclose(own["logfO2"], quorvex.compute(melts)["logfO2"][results["row"] == "own"])
    # Every routine computes that melt.
    assert np.allclose(quorvex.montecarlo(edited, 3)["logfO2"], own["logfO2"], rtol=1e-12, atol=0)
    assert_close(quorvex.solve(edited, "qfm+1"), quorvex.solve(spreadsheet, "qfm+1"))
    residuals = quorvex.residuals(edited.assign(logfO2_measured=-7.0))
    assert np.allclose(residuals["V2018"], own["logfO2"].to_numpy() + 7.0, rtol=1e-12, atol=0)


def test_a_total_set_is_split_at_the_melts_ratio(tmp_path):
    melts = quorvex.read(GLASSES)
    results = quorvex.compute(melts.assign(FeOT_wtpct=[10.5, 7.25]))
    assert_close(results, quorvex.compute(glasses(tmp_path, totals=[10.5, 7.25])))


def test_total_iron_and_a_ratio_without_feo_and_fe2o3_are_split():
    melts = quorvex.read(GLASSES)
    alone = melts.drop(columns=["FeO_wtpct", "Fe2O3_wtpct"])
    assert_close(quorvex.compute(alone), quorvex.compute(melts))


def test_the_columns_read_gives_leave_the_analysis_as_it_is():
    # Bits, not closeness: composition files with ferric-free records, a floored Fe2O3 and unnamed Fe2O3.
    for fixture in FIXTURES[:3]:
        melts = quorvex.read(fixture)
        assert_sameframe(quorvex.compute(melts), quorvex.compute(melts.drop(columns=["Fe3_FeTot", "FeOT_wtpct"])))


@pytest.mark.parametrize("edit, message", [
    (lambda m: m.assign(FeO_wtpct=m["FeO_wtpct"] + [0.0, 0.5]), "row 1: Fe3_FeTot and FeOT_wtpct both differ"),
    (lambda m: m.assign(Fe3_FeTot=[0.2, 0.3], FeOT_wtpct=[10.5, 7.25]),
     "rows 0, 1: Fe3_FeTot and FeOT_wtpct both differ"),
    (lambda m: m.assign(Fe3_FeTot=[0.2, np.nan]).drop(columns=["FeO_wtpct", "Fe2O3_wtpct"]),
     "row 1: total iron FeOT_wtpct without a ratio Fe3_FeTot"),
    (lambda m: m.assign(Fe3_FeTot=[0.2, 1.3]), "Fe3_FeTot lies outside 0 to 1 in row 1"),
], ids=["FeO edited", "both set", "total without ratio", "ratio outside 0 to 1"])
def test_iron_that_cannot_be_told_is_refused_naming_the_rows(edit, message):
    edited = edit(quorvex.read(GLASSES))
    for call in (quorvex.compute, lambda f: quorvex.solve(f, "nno"), lambda f: quorvex.montecarlo(f, 2)):
        with pytest.raises(ValueError, match=message):
            call(edited)


def test_rows_are_named_by_their_labels():
    melts = quorvex.read(GLASSES).set_axis(["MORB", "andesite"])
    with pytest.raises(ValueError, match="^row 'andesite': Fe3_FeTot and FeOT_wtpct both differ"):
        quorvex.compute(melts.assign(FeO_wtpct=melts["FeO_wtpct"] + [0.0, 0.5]))
