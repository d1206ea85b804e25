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
    rows = ("\n  row 3, column 'SiO2': 'x\\x00y' is no number"
            "\n  row 4, column 'SiO2': '\\x1b[2J' is no number"
            "\n  row 4, column 'MgO': 'z' is no number"
            "\n  row 5, column 'SiO2': 'n.a.' is no number")
    assert batchmessage(done).endswith(rows)
    with pytest.raises(ValueError) as raised:
        quorvex.read(path)
    assert str(raised.value) == f'{path}: rows that cannot be read; read(..., errors="warn") returns the others' + rows
    with pytest.warns(UserWarning) as heard:
        good = quorvex.read(path, errors="warn")
    assert [str(w.message) for w in heard if w.category is UserWarning] == [
        f"{path}: rows that cannot be read, left out" + rows]
    assert good["title"].tolist() == ["a"]
    with pytest.raises(ValueError, match="errors is 'ignore'"):
        quorvex.read(path, errors="ignore")


BARE = "Sample,SiO2,Al2O3,FeOT,MgO,CaO\nG1,50.1,15.2,9.8,7.5,11.3\n"


@pytest.mark.parametrize("content, options, words", [
    (BARE, {}, "(fe3=0.15)"),
    ("Sample,SiO2,FeOT,Fe3FeT\nG1,50.1,9.8,0.1\nG2,50.1,9.8,\n", {"pressure": 1, "temperature": 1200},
     "none given for every row (fe3=...)"),
    (BARE, {"fe3": 0.1, "temperature": 1200}, "or one for every row (pressure=...)"),
    (BARE, {"fe3": 0.1, "pressure": 1}, "or one for every row (temperature=...)"),
], ids=["no ratio", "a ratio cell empty", "no pressure", "no temperature"])
def test_reads_messages_name_its_keywords_not_the_batch_commands_options(content, options, words, tmp_path):
    path = tmp_path / "bare.csv"
    path.write_text(content)
    with pytest.raises(ValueError) as raised:
        quorvex.read(path, **options)
    assert words in str(raised.value)
    assert "--" not in str(raised.value) and "report" not in str(raised.value)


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
                         "SiO2_wtpct": [50.2, 58.0], "FeO_wtpct": [8.1, 5.0], "Fe2O3_wtpct": [1.5, 1.0]})


@pytest.mark.parametrize("change, message", [
    (lambda f: f.drop(columns="P_kbar"), "no column P_kbar: a frame of melts has P_kbar, T_C and the oxides"),
    (lambda f: f.assign(T_C=[1250.0, np.nan]), 'temperature expected, got "nan"\n(row 1)'),
    (lambda f: f.assign(P_kbar=[5.0, -np.inf]), 'pressure expected, got "-inf"\n(row 1)'),
    (lambda f: f.assign(SiO2_wtpct=[50.2, "n.d."]), 'real number expected, got "n.d."\n(row 1, SiO2_wtpct)'),
    (lambda f: f.assign(SiO2_wtpct=[50.2, np.inf]), 'real number expected, got "inf"\n(row 1, SiO2_wtpct)'),
    (lambda f: f.assign(Fe2O3_wtpct=[1.5, -np.inf]), 'real number expected, got "-inf"\n(row 1, Fe2O3_wtpct)'),
    (lambda f: f.assign(P2O5_wtpct=[0.1, np.inf]), 'real number expected, got "inf"\n(row 1, P2O5_wtpct)'),
    (lambda f: f.assign(logfO2_measured=[-8.0, np.inf]), 'real number expected, got "inf"\n(row 1, logfO2_measured)'),
    (lambda f: f.assign(Fe3_FeTot=[0.1, np.inf]), 'real number expected, got "inf"\n(row 1, Fe3_FeTot)'),
    (lambda f: f.assign(FeOT_wtpct=[9.0, np.inf]), 'real number expected, got "inf"\n(row 1, FeOT_wtpct)'),
], ids=["no pressure", "temperature NaN", "pressure infinite", "oxide text", "oxide infinite",
        "oxide minus infinite", "P2O5 infinite", "measured infinite", "ratio infinite", "total infinite"])
def test_frames_that_do_not_fit_raise_valueerror(change, message):
    bad = change(melts())
    for run in (quorvex.compute, lambda f: quorvex.solve(f, "qfm"), lambda f: quorvex.curve(f.iloc[[1]], [0.1]),
                lambda f: quorvex.montecarlo(f, 2), lambda f: quorvex.residuals(f.assign(logfO2_measured=-8.0))
                if "logfO2_measured" not in f else quorvex.residuals(f)):
        with pytest.raises(ValueError) as raised:
            run(bad)
        assert str(raised.value).startswith(message)


def test_one_infinite_measurement_among_many_is_refused_not_dropped():
    many = pd.concat([melts()] * 50_000, ignore_index=True).assign(logfO2_measured=-8.0)
    many.loc[77_777, "logfO2_measured"] = np.inf
    with pytest.raises(ValueError, match="got \"inf\"\n\\(row 77777, logfO2_measured\\)"):
        quorvex.residuals(many)
    with pytest.raises(ValueError, match="SiO2_wtpct_sd"):
        quorvex.montecarlo(melts().assign(SiO2_wtpct_sd=[0.1, np.inf]), 2)


def test_a_path_with_a_nul_byte_is_refused_as_open_refuses_it(tmp_path):
    (tmp_path / "a").write_text(GOOD)
    with pytest.raises(ValueError) as opened:
        open(tmp_path / "a\0b.txt")
    for call in (lambda: quorvex.read(tmp_path / "a\0b.txt"), lambda: quorvex.read(f"{tmp_path}/a\0b.csv"),
                 lambda: quorvex.report(melts(), tmp_path / "out\0evil_o.txt")):
        with pytest.raises(ValueError) as raised:
            call()
        assert str(raised.value) == str(opened.value)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["a"]


@pytest.mark.parametrize("options, message", [
    ({"pressure": np.nan}, "pressure is nan: a number"),
    ({"temperature": np.inf}, "temperature is inf: a number"),
    ({"temperature": -np.inf}, "temperature is -inf: a number"),
    ({"fe3": np.nan}, "fe3 is nan: a number"),
    ({"pressure": "two"}, "pressure is 'two': a number"),
])
def test_reads_numbers_for_every_row_are_refused_where_the_batch_command_refuses_them(options, message, tmp_path):
    path = tmp_path / "bare.csv"
    path.write_text(BARE)
    options = {"fe3": 0.1, "pressure": 1, "temperature": 1200, **options}
    with pytest.raises(ValueError, match=message):
        quorvex.read(path, **options)


@pytest.mark.parametrize("call, message", [
    (lambda m: quorvex.montecarlo(m, 2, seed=2**64), "seed is 18446744073709551616: the seed of the draws, "
                                                      "a whole number from 0 to 18446744073709551615"),
    (lambda m: quorvex.montecarlo(m, 2, seed=-1), "seed is -1: "),
    (lambda m: quorvex.montecarlo(m, 2, seed=1.5), "seed is 1.5: "),
    (lambda m: quorvex.montecarlo(m, 2**63), "n is 9223372036854775808: the draws of each melt, a whole number"),
    (lambda m: quorvex.montecarlo(m, float("inf")), "n is inf: "),
    (lambda m: quorvex.montecarlo(m, "10"), "n is '10': "),
    (lambda m: quorvex.compute(m, jobs=2**31), "jobs is 2147483648: the threads that compute, a whole number "
                                               "from 1 to 1024"),
    (lambda m: quorvex.compute(m, jobs=0), "jobs is 0: "),
    (lambda m: quorvex.montecarlo(m, 2, first=2**63), "first is 9223372036854775808: "),
], ids=["seed 2**64", "seed negative", "seed fraction", "n 2**63", "n infinite", "n text", "jobs 2**31",
        "jobs 0", "first 2**63"])
def test_whole_numbers_out_of_range_are_refused_in_words(call, message):
    with pytest.raises(ValueError) as raised:
        call(melts())
    assert str(raised.value).startswith(message)


def test_a_curve_is_of_one_melt():
    with pytest.raises(ValueError, match="a curve is of one melt, not 2"):
        quorvex.curve(melts(), [0.1])
