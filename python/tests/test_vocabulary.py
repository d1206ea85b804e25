"""One vocabulary: the spreadsheet export, written by the batch command or by
pandas from a frame of results, reads back as input: each row its total iron
at the row's ratio, the own row the melt itself, which computes to the
row's numbers."""
import warnings

import numpy as np
import pytest

import quorvex
from conftest import FIXTURES, readexport

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning", "ignore::quorvex.ModelWarning")

RESULTS = ["logfO2", "dQFM", "dNNO", "dCCO", "O_value", "logfO2_KC1991", "logfO2_B2018", "logfO2_ON2018"]


def numbers(column):
    return np.array([float(cell) if cell else np.nan for cell in column])


def assert_rows_recomputed(back, written):
    """Each row read back is at the row's conditions and ratio; an own row is
    the melt, normalised once more (its sum is 100 to a few units in the last
    place), so that its numbers agree to some 1e-13. Other rows' iron is
    divided anew, which changes the melt's sum, and so its normalised oxides."""
    assert len(back) == len(written)
    assert back["title"].tolist() == written["title"].tolist()
    again = quorvex.compute(back, [])
    for name in ["P_kbar", "T_C", "Fe3_FeTot"]:
        assert np.allclose(again[name], numbers(written[name]), rtol=1e-12, atol=0), name
    own = (written["row"] == "own").to_numpy()
    assert own.any()
    for name in ["FeOT_wtpct"] + RESULTS + quorvex.WT_COLUMNS:
        assert np.allclose(again[name][own], numbers(written[name][own]), rtol=1e-12, atol=1e-12, equal_nan=True), name


@pytest.mark.parametrize("fixture", [FIXTURES[0], FIXTURES[1]], ids=lambda f: f.name)
def test_the_batch_commands_export_reads_back_as_its_melts(fixture, runbatch):
    done, copy = runbatch(fixture, "--csv")
    assert done.returncode == 0, done.stderr
    export = copy.with_name(copy.stem + "_o.csv")
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the mapping is information, no warning
        back = quorvex.read(export)
    mapping = back.attrs["mapping"]
    assert "ignored: row, target, logfO2, dQFM" in mapping, mapping
    assert "'Fe3_FeTot' → Fe3+/FeTot" in mapping and "'FeOT_wtpct' → total iron as FeO" in mapping
    assert "empty in every row, ignored: logfO2_measured" in mapping
    assert_rows_recomputed(back, readexport(export))

    # The batch command reads it as well, to the same rows.
    again, _ = runbatch(export, "--csv")
    assert again.returncode == 0, again.stderr
    rows = readexport(export.with_name(export.stem + "_o.csv"))
    own = rows[rows["row"] == "own"].reset_index(drop=True)
    assert_rows_recomputed(back, own)


def test_a_frame_of_results_written_by_pandas_reads_back(tmp_path):
    results = quorvex.compute(quorvex.read(FIXTURES[0]), [0.05, 0.5])
    path = tmp_path / "results.csv"
    results.to_csv(path, index=False)
    assert_rows_recomputed(quorvex.read(path), readexport(path))


def test_a_negative_analysis_gives_the_same_numbers_by_every_route(runbatch, tmp_path):
    """MgO -2 and P2O5 -5 count as 0, as a composition file counts them: the
    spreadsheet run by the batch command, read by the module, or given to it
    as a frame with the negative values, computes to the same bits."""
    path = tmp_path / "negative.csv"
    path.write_text("Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MnO,MgO,CaO,Na2O,K2O,P2O5,P_kbar,T_C\n"
                    "neg,50,1.5,15,8,1.5,0.2,-2,11,2.7,0.3,-5,1,1200\n")
    done, _ = runbatch(path, "--csv")
    assert done.returncode == 0, done.stderr
    assert b"negative value -2 counts as 0, as in a composition file" in done.stderr
    export = readexport(path.with_name("negative_o.csv"))
    export = export[export["row"] == "own"]
    with pytest.warns(quorvex.InputWarning, match="counts as 0, as in a composition file"):
        read = quorvex.read(path)
    frame = read.assign(MgO_wtpct=-2.0, P2O5_wtpct=-5.0)
    for melts in (read, frame):
        own = quorvex.compute(melts, [])
        for name in ["logfO2", "logfO2_KC1991", "logfO2_B2018", "logfO2_ON2018"]:
            assert own[name].tolist() == numbers(export[name]).tolist(), name
