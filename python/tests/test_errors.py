"""Bad input raises ValueError, a file that fails OSError, each with the
batch command's message; input warnings carry its text too."""
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES

GOOD = "SiO2 TiO2 Al2O3 FeO Fe2O3 MgO CaO Na2O K2O H2O\nr\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n*\n"


def batchmessage(done):
    """The failure the batch command reported: its last message, without its name."""
    text = done.stderr.decode("utf-8", "surrogateescape")
    return text[text.rindex("quorvex-batch: ") + len("quorvex-batch: "):].rstrip("\n")


@pytest.mark.parametrize("content", [
    "SiO2\nr\n5 1250 abc\n*\n",        # a value that is no number
    "SiO2\nr\nfive 1250 50\n*\n",      # nor a pressure
    "SiO2\nr\n5 1e999 50\n*\n",        # a temperature beyond the doubles
    "SiO2\nr\n5",                      # the file ends before the temperature
    "SiO2\nr\n5 1250 50\n",            # ... before the end marker
    "",                                # an empty file
], ids=["value", "pressure", "temperature", "no temperature", "no end marker", "empty"])
def test_input_that_does_not_fit_raises_the_batch_commands_message(content, runbatch, tmp_path):
    path = tmp_path / "bad.txt"
    path.write_text(content)
    done, _ = runbatch(path)
    assert done.returncode == 1
    with pytest.raises(ValueError) as raised:
        quorvex.read(path)
    assert str(raised.value) == batchmessage(done)


def test_files_that_cannot_be_read_or_written_raise_oserror(runbatch, tmp_path):
    missing = tmp_path / "missing.txt"
    (tmp_path / "folder.txt").mkdir()
    (tmp_path / "folder.csv").mkdir()
    for path in (missing, tmp_path / "folder.txt", tmp_path / "missing.xlsx", tmp_path / "folder.csv"):
        done, _ = runbatch(path)
        with pytest.raises(OSError) as raised:
            quorvex.read(path)
        assert str(raised.value) == batchmessage(done)

    # A folder where the report goes.
    (tmp_path / "good.txt").write_text(GOOD)
    (tmp_path / "good_o.txt").mkdir()
    done, _ = runbatch(tmp_path / "good.txt")
    with pytest.raises(OSError) as raised:
        quorvex.report(quorvex.read(tmp_path / "good.txt"), tmp_path / "good_o.txt")
    assert str(raised.value) == batchmessage(done)


def test_rows_skipped_are_all_listed_with_their_bytes_shown(runbatch, tmp_path):
    path = tmp_path / "rows.csv"
    path.write_bytes(b"Sample,SiO2,MgO,CaO,P_kbar,T_C\na,50,7,11,1,1200\nb,x\0y,7,11,1,1200\n"
                     b"c,\x1b[2J,z,11,1,1200\nd,n.a.,7,11,1,1200\n")
    done, _ = runbatch(path)
    assert done.returncode == 1
    with pytest.raises(ValueError) as raised:
        quorvex.read(path)
    assert str(raised.value) == batchmessage(done)
    assert str(raised.value).endswith(
        "rows.csv: 3 rows were skipped; the report holds every other row\n"
        "  row 3, column 'SiO2': 'x\\x00y' is no number\n"
        "  row 4, column 'SiO2': '\\x1b[2J' is no number\n"
        "  row 4, column 'MgO': 'z' is no number\n"
        "  row 5, column 'SiO2': 'n.a.' is no number")


def test_a_target_that_reads_as_none_raises_the_batch_commands_message(runbatch):
    done, _ = runbatch(FIXTURES[0], "--target", "qfx+1")
    assert done.returncode == 2
    with pytest.raises(ValueError) as raised:
        quorvex.solve(quorvex.read(FIXTURES[0]), "qfx+1")
    assert str(raised.value) == batchmessage(done).split("\n")[0]


# What the model says of a melt out of its depth comes from evaluating it,
# which reading does not do.
MODEL_DIAGNOSTICS = (" < 0: ", " activity ", "does not increase with")


def test_input_warnings_are_the_batch_commands(runbatch):
    fixture = FIXTURES[4]  # misnamed columns, a short line, no FeO, no pressure
    done, _ = runbatch(fixture)
    expected = [line.removeprefix("quorvex-batch: warning: ")
                for line in done.stderr.decode().splitlines() if line.startswith("quorvex-batch: warning: ")
                and not any(d in line for d in MODEL_DIAGNOSTICS)]
    assert expected
    with warnings.catch_warnings(record=True) as heard:
        warnings.simplefilter("always")
        quorvex.read(done.args[-1])
    assert [str(w.message) for w in heard if w.category is quorvex.InputWarning] == expected


def melts():
    """Two melts; the faults go into the second."""
    return pd.DataFrame({"title": ["a", "b"], "P_kbar": [5.0, 2.0], "T_C": [1250.0, 1100.0],
                         "SiO2_wtpct": [50.2, 58.0], "FeO_wtpct": [8.1, 5.0]})


@pytest.mark.parametrize("change, message", [
    (lambda f: f.drop(columns="P_kbar"), "no column P_kbar: a frame of melts has P_kbar, T_C and the oxides"),
    (lambda f: f.assign(T_C=[1250.0, np.nan]), 'temperature expected, got "nan"\n(row 1)'),
    (lambda f: f.assign(P_kbar=[5.0, -np.inf]), 'pressure expected, got "-inf"\n(row 1)'),
    (lambda f: f.assign(SiO2_wtpct=[50.2, "n.d."]), 'real number expected, got "n.d."\n(row 1, SiO2_wtpct)'),
], ids=["no pressure", "temperature NaN", "pressure infinite", "oxide text"])
def test_frames_that_do_not_fit_raise_valueerror(change, message):
    bad = change(melts())
    for run in (quorvex.compute, lambda f: quorvex.solve(f, "qfm"), lambda f: quorvex.curve(f.iloc[[1]], [0.1])):
        with pytest.raises(ValueError) as raised:
            run(bad)
        assert str(raised.value).startswith(message)


def test_a_curve_is_of_one_melt_and_jobs_are_counted_from_one():
    with pytest.raises(ValueError, match="a curve is of one melt, not 2"):
        quorvex.curve(melts(), [0.1])
    with pytest.raises(ValueError, match="jobs is 0"):
        quorvex.compute(melts(), jobs=0)
