"""The calls as the batch command's options and a pandas user's habits ask:
read's options, checked ratios and columns, the model's warnings, the curve
as a Series, the version and what the package shows."""
import subprocess
import sys
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE, SUBNORMALS_KEPT, assert_export, readexport, samebits

TABLES = SOURCE / "tests" / "fixtures" / "tables"
# Total iron without a ratio, and no pressure nor temperature: the options give them.
BARE = ("Sample,SiO2,TiO2,Al2O3,FeOT,MnO,MgO,CaO,Na2O,K2O\n"
        "A,50.1,1.5,15.2,10.43,0.17,7.5,11.3,2.6,0.3\n"
        "B,61.2,0.8,16.9,5.9,0.1,2.3,5.4,4.1,1.9\n")


@pytest.mark.filterwarnings("ignore::quorvex.InputWarning", "ignore::quorvex.ModelWarning")
def test_read_takes_the_batch_commands_spreadsheet_options(runbatch, tmp_path):
    bare = tmp_path / "bare.csv"
    bare.write_text(BARE)
    with pytest.raises(ValueError, match="ferric ratio"):
        quorvex.read(bare)
    options = {"fe3": 0.2, "pressure": 3, "temperature": 1150}
    done, copy = runbatch(bare, "--csv", *[f"--{k}={v}" for k, v in options.items()])
    assert done.returncode == 0, done.stderr
    melts = quorvex.read(copy, **options)
    assert (melts["P_kbar"] == 3).all() and (melts["T_C"] == 1150).all()
    assert np.allclose(melts["Fe3_FeTot"], 0.2, rtol=1e-12, atol=0)
    assert_export(quorvex.compute(melts), readexport(copy.with_name("bare_o.csv")))
    with pytest.raises(ValueError, match="outside 0 to 1"):
        quorvex.read(bare, fe3=1.5, pressure=3, temperature=1150)


@pytest.mark.filterwarnings("ignore::quorvex.InputWarning")
def test_read_takes_a_workbooks_sheet_by_name():
    book = TABLES / "workbook.xlsx"
    pd.testing.assert_frame_equal(quorvex.read(book, sheet="Glasses"), quorvex.read(book))
    second = quorvex.read(book, sheet="Second run")
    assert not second["title"].isin(quorvex.read(book)["title"]).all()
    with pytest.raises(ValueError, match="Third"):
        quorvex.read(book, sheet="Third")


@pytest.mark.filterwarnings("ignore::quorvex.InputWarning")
def test_total_iron_is_as_entered_beside_the_oxides_as_entered(tmp_path):
    bare = tmp_path / "bare.csv"
    bare.write_text(BARE)
    melts = quorvex.read(bare, fe3=0.2, pressure=3, temperature=1150)
    # To the rounding of the split into FeO and Fe2O3, not the normalised melt's 10.459.
    assert np.allclose(melts["FeOT_wtpct"], [10.43, 5.9], rtol=1e-12, atol=0)
    composition = quorvex.read(FIXTURES[0]).iloc[0]
    assert composition["FeOT_wtpct"] == composition["FeO_wtpct"] + composition["Fe2O3_wtpct"] / 1.11114


@pytest.mark.parametrize("ratios", [[1.2], [-0.1], [0.2, float("nan")], [float("inf")]])
def test_ratios_outside_0_to_1_are_refused(ratios):
    melts = quorvex.read(FIXTURES[0])
    with pytest.raises(ValueError, match="outside 0 to 1"):
        quorvex.compute(melts, ratios)
    with pytest.raises(ValueError, match="outside 0 to 1"):
        quorvex.curve(melts.iloc[0], ratios)


def test_a_column_named_twice_is_refused_by_name():
    melts = quorvex.read(FIXTURES[0])
    twice = pd.concat([melts, melts[["SiO2_wtpct"]]], axis=1)
    with pytest.raises(ValueError, match="more than once: SiO2_wtpct"):
        quorvex.compute(twice)


def test_the_models_doubts_warn_once_per_melt(runbatch):
    pantellerite = SOURCE / "tests" / "fixtures" / "pantellerite.txt"
    melts = quorvex.read(pantellerite)
    for call in (lambda: quorvex.compute(melts), lambda: quorvex.solve(melts, "qfm+0"),
                 lambda: quorvex.montecarlo(melts, 5)):
        with warnings.catch_warnings(record=True) as heard:
            warnings.simplefilter("always")
            frame = call()
        doubts = [w for w in heard if issubclass(w.category, quorvex.ModelWarning)]
        assert len(doubts) == len(melts), "solve has three rows for the one melt"
        assert str(doubts[0].message).endswith(frame["diagnostics"].iloc[0])
        assert doubts[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error", quorvex.ModelWarning)
        with pytest.raises(quorvex.ModelWarning, match="peralkaline"):
            quorvex.compute(melts)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        quorvex.compute(quorvex.read(FIXTURES[1]))  # the worked example is within the model's depth


def test_the_curve_is_a_series_of_log_fo2_by_ratio():
    melt = quorvex.read(FIXTURES[0]).iloc[0]
    ratios = [0.05, 0.1, 0.4]
    curve = quorvex.curve(melt, ratios)
    assert isinstance(curve, pd.Series) and curve.name == "logfO2" and curve.index.name == "Fe3_FeTot"
    assert curve.index.tolist() == ratios
    assert samebits(curve, quorvex.compute(melt.to_frame().T, ratios)["logfO2"].iloc[1:])


def test_version_and_what_the_package_shows(batch):
    version = subprocess.run([batch, "--version"], capture_output=True, text=True, check=True).stdout
    assert quorvex.__version__ and quorvex.__version__ in version
    assert all(hasattr(quorvex, name) for name in quorvex.__all__)
    assert not {"np", "pd", "os", "warnings"} & set(dir(quorvex))
    assert {"read", "compute", "montecarlo", "ModelWarning"} <= set(dir(quorvex))


def test_importing_the_module_leaves_the_fpus_mode_as_it_was():
    check = SUBNORMALS_KEPT + "assert subnormals_kept()\nimport quorvex\nassert subnormals_kept(), 'flushed'\n"
    done = subprocess.run([sys.executable, "-c", check], capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
