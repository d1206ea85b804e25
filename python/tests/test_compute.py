"""compute, solve, curve and read hold the batch command's numbers: its
spreadsheet export bit for bit, its target table and its warnings."""
import math

import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE, assert_export, assert_sameframe, generate, readexport, samebits

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning")

OXIDES = ["SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O", "H2O"]
COLUMNS = ["title", "row", "target", "P_kbar", "T_C", "Fe3_FeTot", "logfO2", "dQFM", "dNNO", "dCCO", "O_value"] + [
    f"{oxide}_wtpct" for oxide in OXIDES + ["FeOT", "P2O5", "NiO"]] + [f"{oxide}_molpct" for oxide in OXIDES] + ["d" + b for b in ["FROSTQFM", "FROSTNNO", "IW", "MH", "WM", "QIF", "ONEILLQFM"]] + [
    "logfO2_" + m for m in ["KC1991", "B2018", "ON2018"]] + ["Fe3_FeTot_" + m for m in ["KC1991", "B2018", "ON2018"]] + [
    "logfO2_measured"] + ["residual_" + m for m in ["V2018", "KC1991", "B2018", "ON2018"]] + ["diagnostics"]


@pytest.fixture(params=FIXTURES + ["generated"], ids=lambda f: getattr(f, "name", f))
def fixture(request, tmp_path):
    if request.param == "generated":
        return generate(2000, tmp_path / "generated.txt", seed=17)
    return request.param


def test_compute_is_the_export(fixture, runbatch):
    done, copy = runbatch(fixture, "--csv")
    assert done.returncode == 0, done.stderr
    melts = quorvex.read(copy)
    results = quorvex.compute(melts)
    assert_export(results, readexport(copy.with_name(copy.stem + "_o.csv")))
    assert list(results.index) == list(np.repeat(melts.index, 12))


def test_columns_are_named_with_their_units():
    melts = quorvex.read(FIXTURES[0])
    assert list(quorvex.compute(melts).columns) == COLUMNS
    assert list(melts.columns) == ["title", "P_kbar", "T_C"] + quorvex.WT_COLUMNS + ["Fe3_FeTot", "FeOT_wtpct"]


def test_read_keeps_the_values_as_written():
    melts = quorvex.read(FIXTURES[0])
    first = melts.iloc[0]
    assert first["title"] == "Mid-ocean ridge basalt glass"
    assert (first["P_kbar"], first["T_C"]) == (2.0, 1200.0)
    # As the file's reader reads them: its tolerant parser sums the digits, so
    # 0.17 may come out a unit in the last place off Python's float("0.17").
    written = [50.5, 1.55, 15.2, 0.04, 1.2, 8.6, 0.17, 7.8, 11.3, 2.75, 0.15, 0.2]
    assert np.allclose(first[quorvex.WT_COLUMNS].astype(float), written, rtol=1e-15, atol=0)
    own = quorvex.compute(melts, [])
    assert samebits(melts["Fe3_FeTot"], own["Fe3_FeTot"])


def test_the_table_ratios_given_are_the_default():
    melts = quorvex.read(FIXTURES[0])
    assert_sameframe(quorvex.compute(melts, quorvex.TABLE_RATIOS), quorvex.compute(melts))


def test_given_ratios_follow_the_own_row_and_meet_the_curve():
    melts = quorvex.read(FIXTURES[0])
    ratios = [0.25, 0.6, 0.001]
    results = quorvex.compute(melts, ratios)
    assert results["row"].tolist() == (["own"] + ["table"] * 3) * len(melts)
    for label, melt in melts.iterrows():
        rows = results.loc[[label]]
        assert rows["Fe3_FeTot"].tolist()[1:] == ratios
        assert samebits(rows["logfO2"].iloc[1:], quorvex.curve(melt, ratios))
        assert samebits(rows["logfO2"].iloc[1:], quorvex.curve(melts.loc[[label]], ratios))


def test_a_frame_made_by_hand_reads_as_a_composition_file_would():
    # Not analysed (NaN), negative and absent oxides all count as 0, as in a
    # composition file; the index and extra columns pass through.
    made = pd.DataFrame(
        {"title": ["a", None], "P_kbar": [5, 2.5], "T_C": [1250, 1100], "SiO2_wtpct": [50.2, 58.0],
         "Al2O3_wtpct": [14.9, 17.0], "FeO_wtpct": [8.1, 5.0], "Fe2O3_wtpct": [1.5, math.nan],
         "MgO_wtpct": [7.7, -3.5], "H2O_wtpct": [0.3, 1.0], "sample": ["x", "y"]},
        index=pd.Index([10, 20], name="analysis"))
    zeros = made.drop(columns="sample").assign(title=["a", ""], Fe2O3_wtpct=[1.5, 0.0], MgO_wtpct=[7.7, 0.0])
    zeros = zeros.assign(**{c: 0.0 for c in quorvex.WT_COLUMNS if c not in made})
    results = quorvex.compute(made)
    assert_sameframe(results, quorvex.compute(zeros))
    assert list(results.index) == [10] * 12 + [20] * 12 and results.index.name == "analysis"


def test_an_empty_frame_gives_the_columns_and_their_types():
    results = quorvex.compute(quorvex.read(FIXTURES[0]).iloc[:0])
    assert list(results.columns) == COLUMNS and len(results) == 0
    assert (results.dtypes[3:-1] == float).all() and (results.dtypes[[0, 1, 2, -1]] == object).all()


def field(value, width, decimals):
    """A number as the batch command's fields print it."""
    if math.isnan(value):
        text = "Nan"
    elif math.isinf(value):
        text = "+Inf" if value > 0 else "-Inf"
    else:
        text = f"{value:.{decimals}f}"
    return text.rjust(width)


def targettable(stdout, records):
    """The batch command's target table: a line per record after two of heading."""
    return stdout.decode("utf-8", "surrogateescape").split("\n")[2:2 + records]


@pytest.mark.parametrize("fixture, target", [
    (FIXTURES[0], "qfm+0.5"),
    (FIXTURES[0], "logfo2=50"),
    (FIXTURES[2], "NNO-1"),
    (FIXTURES[6], "cco"),
], ids=lambda v: getattr(v, "name", v))
def test_solve_is_the_batch_commands_target(fixture, target, runbatch):
    done, copy = runbatch(fixture, "--csv", "--target", target)
    assert done.returncode == 0, done.stderr
    solved = quorvex.solve(quorvex.read(copy), target)
    found = solved[solved["message"] == ""]
    export = readexport(copy.with_name(copy.stem + "_o.csv"))
    assert_export(found[COLUMNS], export[export["row"] == "target"])

    lines = []
    for _, s in solved.iterrows():
        if s["message"]:
            # Only the empirical models, which span every ratio, may still meet
            # it; the melt keeps its composition but for the split iron.
            results = [c for c in COLUMNS[5:COLUMNS.index("Fe3_FeTot_KC1991")]
                       if not c.endswith("_wtpct") or c in ("FeO_wtpct", "Fe2O3_wtpct")]
            assert np.isnan(s[results].astype(float)).all()
            lines.append(f"{'-':>10}  {s['message']}  {s['title']}")
        else:
            numbers = [field(s[name], 9, 3) for name in ["logfO2", "dQFM", "dNNO", "dCCO", "O_value"]]
            split = [field(s[name], 8, 2) for name in ["FeO_wtpct", "Fe2O3_wtpct"]]
            lines.append(field(s["Fe3_FeTot"], 10, 4) + "".join(numbers + split) + f"  {s['title']}")
    assert lines == targettable(done.stdout, len(solved))
    heading = done.stdout.decode("utf-8", "surrogateescape").split("\n")[0]
    assert set(solved["target"]) == {heading.removeprefix("Target ").rsplit(" in ", 1)[0]}


def test_a_melt_out_of_reach_keeps_its_row_and_conditions():
    melts = quorvex.read(FIXTURES[0])
    solved = quorvex.solve(melts, "logfo2=50")
    assert list(solved.index) == list(melts.index)
    assert solved["message"].str.contains("out of reach").all()
    assert samebits(solved["P_kbar"], melts["P_kbar"]) and samebits(solved["T_C"], melts["T_C"])


@pytest.mark.parametrize("table", ["liq_kelvin.csv", "feot_ratio.csv", "semicolon.csv", "workbook.xlsx"])
def test_read_takes_a_spreadsheet_as_its_composition_file(table):
    tables = SOURCE / "tests" / "fixtures" / "tables"
    composition = tables / table.replace(".csv", "_composition.txt").replace(".xlsx", "_composition.txt")
    # The spreadsheet's P2O5, for the empirical models, has no place in a composition file.
    melts = quorvex.read(tables / table)
    assert_sameframe(melts.drop(columns=["P2O5_wtpct"], errors="ignore"), quorvex.read(composition))


def test_a_spreadsheets_mapping_is_no_warning(tmp_path, recwarn, caplog):
    path = tmp_path / "t.csv"
    path.write_text("Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MgO,CaO,Na2O,K2O,FeOT,P_kbar,T_C\n"
                    "a,50,1.6,15,8,1.2,7,11,2.7,0.2,,1,1200\n")
    with caplog.at_level("INFO", logger="quorvex"):
        melts = quorvex.read(path)
    mapping = melts.attrs["mapping"]
    assert mapping.startswith("'Sample' \u2192 sample name; ")
    assert mapping.endswith("empty in every row, ignored: FeOT; iron as FeO and Fe2O3 in 1 row")
    assert [r.getMessage() for r in caplog.records] == [f"{path}: {mapping}"]
    assert not [w for w in recwarn if w.category is quorvex.InputWarning]
    assert quorvex.read(SOURCE / "examples" / "melts.txt").attrs["mapping"] == ""


def test_read_of_a_spreadsheet_with_a_bad_row_raises_naming_it(tmp_path):
    path = tmp_path / "t.csv"
    path.write_text("Sample,SiO2,FeO,MgO,P_kbar,T_C\na,50,9,7,1,1200\nb,50,nine,7,1,1200\n")
    with pytest.raises(ValueError, match="row 3, column 'FeO'"):
        quorvex.read(path)


def test_a_melt_out_of_the_models_depth_carries_its_diagnostics(runbatch):
    pantellerite = SOURCE / "tests" / "fixtures" / "pantellerite.txt"
    done, copy = runbatch(pantellerite, "--csv", "--target", "qfm+0")
    assert done.returncode == 0, done.stderr
    export = readexport(copy.with_name(copy.stem + "_o.csv"))
    melts = quorvex.read(copy)
    computed, solved = quorvex.compute(melts), quorvex.solve(melts, "qfm+0")
    assert len(solved) == 3, "QFM is met at three ratios"
    assert_export(solved[COLUMNS], export[export["row"] == "target"])
    for frame in (computed, solved):
        assert set(frame["diagnostics"]) == set(export["diagnostics"])
    assert export["diagnostics"].iloc[0].startswith("slL < 0: peralkaline melt")
