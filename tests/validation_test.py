"""The figures of the guide's Validation page beyond the residual table
(which tests/experiments_test.cpp holds): the glasses within the
thermodynamic model's range and each model over them, the mean residual by
the experiment's offset from QFM, the "models disagree" warning's record and
what the compilation itself holds. As measured by this program when the page
was written, to 0.001: a change in a model, a diagnostic or the reading of
the spreadsheet shows here."""
import math
import sys
from pathlib import Path

import pandas as pd
import pytest

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "scripts"))
import validation  # noqa: E402

MODELS = ["V2018", "KC1991", "B2018", "ON2018"]

# Per bin of measured log fO2 - QFM: n, and each model's mean residual, over
# all glasses and over those in range.
BINS = {
    "below \u22121": ((18, [0.821, 0.225, 0.330, 1.312]), (11, [1.043, 0.236, 0.400, 1.427])),
    "\u22121 to +1": ((132, [-0.244, -0.102, -0.046, 0.496]), (93, [-0.059, -0.129, -0.037, 0.555])),
    "+1 to +3": ((10, [-0.191, -0.360, -0.538, -0.137]), (10, [-0.191, -0.360, -0.538, -0.137])),
    "+3 to +4.5": ((32, [-0.395, -0.050, -0.040, 0.065]), (24, [-0.275, 0.033, -0.084, 0.059])),
    "+4.5 to +6": ((209, [-0.413, 0.220, 0.035, -0.117]), (131, [-0.293, 0.219, 0.035, -0.074])),
    "above +6": ((34, [-0.988, 0.224, 0.005, -0.486]), (25, [-0.939, 0.151, -0.040, -0.458])),
}

# Each model over the glasses in range: mean, sd, RMSE.
INRANGE = {
    "V2018": (-0.219, 0.532, 0.574),
    "KC1991": (0.069, 0.508, 0.512),
    "B2018": (-0.009, 0.400, 0.399),
    "ON2018": (0.157, 0.571, 0.591),
}


@pytest.fixture(scope="module")
def glasses():
    return validation.glasses()


def test_the_glasses_in_range(glasses):
    assert len(glasses) == 435
    assert glasses["inrange"].sum() == 294
    for model, expected in INRANGE.items():
        n, mean, sd, rmse = validation.stats(glasses.loc[glasses["inrange"], model])
        assert n == 294
        assert (mean, sd, rmse) == pytest.approx(expected, abs=0.0015), model


@pytest.mark.parametrize("subset", ["all", "in range"])
def test_the_mean_residual_by_offset_from_qfm(glasses, subset):
    rows = glasses if subset == "all" else glasses[glasses["inrange"]]
    measured = validation.bins(rows)
    assert [label for label, *_ in measured] == list(BINS)
    for label, n, means, _ in measured:
        count, expected = BINS[label][subset == "in range"]
        assert n == count, label
        assert [means[m] for m in MODELS] == pytest.approx(expected, abs=0.0015), label
    assert sum(n for _, n, *_ in measured) == len(rows)


def test_the_disagreement_warnings_record(glasses):
    record = validation.warningrecord(glasses)
    assert {k: record[k] for k in ("fired", "right", "wrong", "missed", "nearer", "missed_far")} == {
        "fired": 47, "right": 30, "wrong": 17, "missed": 33, "nearer": 38, "missed_far": 20}
    assert record["precision"] == pytest.approx(0.638, abs=0.001)
    assert record["recall"] == pytest.approx(0.476, abs=0.001)


def test_the_page_quotes_the_data_as_they_are(glasses):
    quoted = validation.figures(glasses)
    assert quoted["twins"] == "238 and 239" and quoted["twins_source"] == "M1995"
    assert quoted["low_samples"] == "226, 227, 228"
    assert quoted["low_logfo2"] == "\u22122.63 to \u22122.31"
    assert quoted["low_residuals"] == "0.95 to 1.67"
    assert (quoted["m1995"], quoted["air"], quoted["Tlow"], quoted["Thigh"]) == ("17", "256", "1195", "1636")
    # The thermodynamic model's slope against the log of the ratio, where the
    # empirical equations imply some 5.
    assert (quoted["slope_median"], quoted["slope_p10"], quoted["slope_p90"]) == ("4.02", "3.90", "4.12")


def test_in_range_is_decided_by_the_diagnostics_and_the_minor_oxides():
    clean = "the model's log fO2 -5.23 and the empirical models' median -7.03 differ by 1.80 log units"
    cases = pd.DataFrame([
        ("", 0.5, 1.0, True),
        (clean, 0.5, 1.0, True),  # a disagreement is no sign of range
        ("slL < 0: peralkaline melt (Na + K > Al), outside the compositions the model suits", 0.5, 1.0, False),
        ("log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.25", 0.5, 1.0, False),
        ("", 1.0, 5.0, True),
        ("", 1.01, 1.0, False),
        ("", 0.5, 5.01, False),
        (math.nan, 0.0, 1.0, True),
    ], columns=["diagnostics", "P2O5_wtpct", "TiO2_wtpct", "expected"])
    assert validation.inrange(cases).tolist() == cases["expected"].tolist()
