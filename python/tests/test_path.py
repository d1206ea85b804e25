"""path holds the batch command's path spreadsheet bit for bit, closed and
buffered, and at the melt's own P and T its report's numbers."""
import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE, assert_export, assert_sameframe, readexport, samebits

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning", "ignore::quorvex.ModelWarning")

POINTS = "10:1300,5:1250,0.001:1200,80:600"
PANTELLERITE = SOURCE / "tests" / "fixtures" / "pantellerite.txt"


def pairs(text):
    return [tuple(float(v) for v in point.split(":")) for point in text.split(",")]


@pytest.mark.parametrize("fixture", [FIXTURES[0], PANTELLERITE], ids=lambda f: f.name)
@pytest.mark.parametrize("mode", [[], ["--path-mode", "buffered", "--target", "qfm+0"]], ids=["closed", "buffered"])
def test_path_is_the_batch_commands_path_spreadsheet(fixture, mode, runbatch):
    done, copy = runbatch(fixture, "--path", POINTS, *mode)
    assert done.returncode == 0, done.stderr
    frame = quorvex.path(quorvex.read(copy), pairs(POINTS), mode="buffered" if mode else "closed",
                         target="qfm+0" if mode else None)
    assert_export(frame, readexport(copy.with_name(copy.stem + "_o_path.csv")))
    assert frame["path_step"].dtype == np.int64


def test_at_its_own_p_and_t_a_melt_has_its_report_numbers():
    melts = quorvex.read(FIXTURES[0])
    own = quorvex.compute(melts)
    own = own[own["row"] == "own"]
    for i, label in enumerate(melts.index):
        melt = melts.loc[[label]]
        first = quorvex.path(melt, [(melt["P_kbar"].iloc[0], melt["T_C"].iloc[0]), (1, 1000)]).iloc[0]
        for name in ("Fe3_FeTot", "logfO2", "dQFM", "dNNO", "dCCO", "O_value", "logfO2_KC1991"):
            assert samebits(first[name], own[name].iloc[i]), name
        assert first["diagnostics"] == own["diagnostics"].iloc[i]


def test_points_as_a_frame_or_as_pairs_give_the_same():
    melts = quorvex.read(FIXTURES[0])
    points = pd.DataFrame({"P_kbar": [10, 0.001], "T_C": [1300, 1200], "depth_km": [30, 0]})
    framed = quorvex.path(melts, points, jobs=1)
    assert_sameframe(framed, quorvex.path(melts, [(10, 1300), (0.001, 1200)], jobs=2))
    assert list(framed.index) == list(np.repeat(melts.index, 2))
    assert list(framed["path_step"]) == [1, 2] * len(melts)


def test_buffered_ratios_meet_the_target():
    melts = quorvex.read(PANTELLERITE)
    held = quorvex.path(melts, [(p, 750) for p in (0.5, 1, 2, 4)], mode="buffered", target="qfm-0.5")
    assert (held.groupby("path_step").size() > 1).any(), "some point is met at several ratios"
    assert np.all(np.abs(held["dQFM"] + 0.5) < 1e-9)
    assert (held["target"] == "QFM-0.5").all() and (held["mode"] == "buffered").all()


@pytest.mark.parametrize("points, options, message", [
    ([(1, 1200)], {"mode": "buffered"}, "holds a target's offset"),
    ([(1, 1200)], {"mode": "open"}, 'mode is "open"'),
    ([(1, 1200)], {"target": "qfm+0"}, "buffered path"),
    ([(1, 1200)], {"mode": "buffered", "target": "qfm+"}, "qfm+"),
    ([(-1, 1200)], {}, "no point of a path"),
    ([(1, -300)], {}, "no point of a path"),
    ([(1, float("nan"))], {}, "no point of a path"),
    ([], {}, "pairs"),
    ([(1, 2, 3)], {}, "pairs"),
    (pd.DataFrame({"P": [1], "T_C": [1200]}), {}, "no column P_kbar"),
])
def test_what_is_no_path_is_refused(points, options, message):
    with pytest.raises(ValueError, match=message.replace("+", r"\+").replace("(", r"\(")):
        quorvex.path(quorvex.read(FIXTURES[1]), points, **options)
