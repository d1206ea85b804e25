"""Frames and file-like objects go through the spreadsheet reader's header
mapping, as a file would; frames the core cannot use are refused in words."""
import io
import math
import warnings

import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE, assert_sameframe

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.ModelWarning")

TABLES = SOURCE / "tests" / "fixtures" / "tables"


def heard(read):
    """What `read` returns, its InputWarnings' texts and the mapping logged."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        frame = read()
    return frame, [str(w.message) for w in caught if w.category is quorvex.InputWarning]


@pytest.mark.parametrize("table", ["database.csv", "feot_ratio.csv", "liq_kelvin.csv"])
def test_a_frame_of_a_spreadsheets_cells_reads_as_the_file(table):
    path = TABLES / table
    options = {"fe3": 0.1, "pressure": 1, "temperature": 1200} if table == "database.csv" else {}
    melts, said = heard(lambda: quorvex.read(path, **options))
    # The cells as text: the very cells the file holds, so the same bits.
    cells = pd.read_csv(path, dtype=str, keep_default_na=False)
    frame, told = heard(lambda: quorvex.read(cells, **options))
    assert_sameframe(frame, melts)
    assert frame.attrs["mapping"] == melts.attrs["mapping"] and frame.attrs["mapping"]
    assert told == [text.replace(str(path), "the frame") for text in said]
    # As pandas reads them: numbers as doubles, written back as the shortest text that reads as each.
    numbers = quorvex.read(pd.read_csv(path), **options)
    assert numbers.attrs["mapping"] == melts.attrs["mapping"]
    for name in melts.columns:
        if melts[name].dtype == object:
            assert numbers[name].tolist() == melts[name].tolist(), name
        else:
            assert np.allclose(numbers[name], melts[name], rtol=1e-15, atol=0, equal_nan=True), name


@pytest.mark.parametrize("path, opened", [
    (TABLES / "workbook.xlsx", lambda p: io.BytesIO(p.read_bytes())),
    (TABLES / "semicolon.csv", lambda p: io.StringIO(p.read_text(encoding="utf-8-sig"))),
    (TABLES / "feot_ratio.csv", lambda p: io.BytesIO(p.read_bytes())),
    (FIXTURES[0], lambda p: open(p, "rb")),
    (FIXTURES[4], lambda p: open(p, encoding="utf-8")),
], ids=["workbook bytes", "semicolon text", "csv bytes", "composition file", "composition text"])
def test_a_file_like_object_reads_as_the_file(path, opened):
    melts, said = heard(lambda: quorvex.read(path))
    stream = opened(path)
    frame, told = heard(lambda: quorvex.read(stream))
    assert_sameframe(frame, melts)
    assert frame.attrs["mapping"] == melts.attrs["mapping"]
    named = getattr(stream, "name", None)
    assert told == [text.replace(str(path), named or "the stream") for text in said]


def test_a_workbooks_sheet_is_chosen_from_a_stream_and_a_frame_has_none():
    book = (TABLES / "workbook.xlsx").read_bytes()
    assert_sameframe(quorvex.read(io.BytesIO(book), sheet="Second run"),
                     quorvex.read(TABLES / "workbook.xlsx", sheet="Second run"))
    with pytest.raises(ValueError, match="the stream: .*no sheet 'Third'"):
        quorvex.read(io.BytesIO(book), sheet="Third")
    with pytest.raises(ValueError, match="no workbook"):
        quorvex.read(io.StringIO("SiO2,FeOT\n50,9\n"), sheet="Glasses")
    with pytest.raises(ValueError, match="a frame has no sheets"):
        quorvex.read(pd.DataFrame({"SiO2": [50.0]}), sheet="Glasses")


def test_a_frames_rows_keep_their_labels_and_its_named_index_is_a_column():
    frame = pd.DataFrame({"SiO2": [50.1, 49.0, 51.2], "FeO": [8.0, "eight", 7.5], "Fe2O3": [1.2, 1.1, 1.0],
                          "P_MPa": [200, 200, 300], "T_C": [1200, 1210, 1190]},
                         index=pd.Index(["a", "b", "c"], name="Sample"))
    with pytest.raises(ValueError) as raised:
        quorvex.read(frame)
    # Rows are numbered as in the frame's CSV text, the header row 1.
    assert str(raised.value).endswith("\n  row 3, column 'FeO': 'eight' is no number")
    with pytest.warns(UserWarning, match="row 3, column 'FeO'"):
        melts = quorvex.read(frame, errors="warn")
    assert melts.index.tolist() == ["a", "c"] and melts["title"].tolist() == ["a", "c"]
    assert melts["P_kbar"].tolist() == [2.0, 3.0]
    assert melts.attrs["mapping"].startswith("'Sample' \u2192 sample name; ")


def test_a_frame_whose_header_cannot_be_mapped_is_refused_by_the_spreadsheet_readers_rule():
    with pytest.raises(ValueError, match="^the frame: .*names no oxide"):
        quorvex.read(pd.DataFrame({"note": ["x"], "value": [1.0]}))
    with pytest.raises(ValueError, match="^the frame: .*'SiO2'.*'SiO2_Liq'"):
        quorvex.read(pd.DataFrame({"SiO2": [50.0], "SiO2_Liq": [50.0], "FeO": [9.0], "Fe2O3": [1.0]}))


MELT = {"SiO2": 50.55, "TiO2": 1.62, "Al2O3": 14.9, "Cr2O3": 0.04, "MnO": 0.17, "MgO": 7.72, "CaO": 11.4,
        "Na2O": 2.71, "K2O": 0.16, "H2O": 0.3}
FEOT, RATIO, P, T = 9.8, 0.15, 5.0, 1250.0


def ironsplit(feot, ratio):
    """FeO and Fe2O3 of total iron at Fe3+/FeTot: the ratio by the model's
    factor 1.1114, the total by 1.11114, as the composition files keep them."""
    d = (1 - ratio) + ratio * 1.1114 / 1.11114
    return feot * (1 - ratio) / d, feot * ratio * 1.1114 / d


def bare(**more):
    return pd.DataFrame({**{k: [v] for k, v in MELT.items()}, **{k: [v] for k, v in more.items()}})


# One melt as tools and databases write it.
CONVENTIONS = {
    "FeO + Fe2O3": lambda: bare(FeO=ironsplit(FEOT, RATIO)[0], Fe2O3=ironsplit(FEOT, RATIO)[1], P_kbar=P, T_C=T),
    "FeOT + Fe3+/FeTot": lambda: bare(FeOT=FEOT, Fe3FeT=RATIO, P_kbar=P, T_C=T),
    "FeOT + Fe3+/Fe2+": lambda: bare(FeOT=FEOT, Fe3Fe2=RATIO / (1 - RATIO), P_kbar=P, T_C=T),
    "Thermobar": lambda: pd.DataFrame({**{f"{k}_Liq": [v] for k, v in MELT.items()}, "FeOt_Liq": [FEOT],
                                       "Fe3Fet_Liq": [RATIO], "P_kbar": [P], "T_K": [T + 273.15]}),
    "MagmaPandas": lambda: bare(FeO=FEOT, Fe3Fe2=RATIO / (1 - RATIO)),
}


@pytest.mark.parametrize("convention", list(CONVENTIONS)[1:])
def test_one_melt_in_every_convention_gives_the_same_numbers(convention):
    def computed(name):
        # MagmaPandas frames carry no conditions: they are given for every row.
        options = {"pressure": P, "temperature": T} if name == "MagmaPandas" else {}
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", quorvex.InputWarning)
            melts = quorvex.read(CONVENTIONS[name](), **options)
        return melts, quorvex.compute(melts, [0.05, 0.3])

    (reference, expected), (melts, results) = computed("FeO + Fe2O3"), computed(convention)
    assert melts["Fe3_FeTot"].iloc[0] == pytest.approx(RATIO, abs=1e-12)
    assert melts["FeOT_wtpct"].iloc[0] == pytest.approx(FEOT, abs=1e-12)
    assert melts["T_C"].iloc[0] == pytest.approx(T, abs=1e-9)
    assert list(results.columns) == list(expected.columns)
    for name in expected.columns:
        if expected[name].dtype == object:
            assert results[name].tolist() == expected[name].tolist(), name
        else:
            assert np.allclose(results[name], expected[name], rtol=1e-12, atol=1e-12, equal_nan=True), name


def measured(frame):
    return frame.assign(logfO2_measured=-8.0)


# Frames the core cannot compute, with what the message names as missing.
UNUSABLE = {
    "Thermobar": (CONVENTIONS["Thermobar"], "no column T_C nor oxide column (SiO2_wtpct ...)"),
    "MagmaPandas": (lambda: CONVENTIONS["MagmaPandas"]().assign(P_kbar=P, T_C=T),
                    "no oxide column (SiO2_wtpct ...)"),
    "an oxide without its unit": (lambda: bare(FeO_wtpct=8.0, Fe2O3_wtpct=1.5, P_kbar=P, T_C=T).rename(
        columns={"SiO2": "SiO2_wtpct"}), "columns TiO2, Al2O3, Cr2O3, MnO, MgO, CaO, Na2O, K2O, H2O are no columns"),
    "no ferric iron": (lambda: pd.DataFrame({"SiO2_wtpct": [50.0], "FeO_wtpct": [9.8], "P_kbar": [P], "T_C": [T]}),
                       "no column gives the ferric iron, Fe2O3_wtpct or a ratio Fe3_FeTot"),
}


@pytest.mark.parametrize("case", list(UNUSABLE))
def test_a_frame_the_core_cannot_use_is_refused_naming_what_is_missing(case, tmp_path):
    make, missing = UNUSABLE[case]
    calls = {
        "compute": lambda f: quorvex.compute(f),
        "solve": lambda f: quorvex.solve(f, "qfm"),
        "montecarlo": lambda f: quorvex.montecarlo(f, 2),
        "curve": lambda f: quorvex.curve(f.iloc[0], [0.1]),
        "residuals": lambda f: quorvex.residuals(measured(f)),
        "report": lambda f: quorvex.report(f, tmp_path / "melts_o.txt"),
    }
    for name, call in calls.items():
        with pytest.raises(ValueError) as raised:
            call(make())
        assert missing in str(raised.value), name
        assert "quorvex.read(frame" in str(raised.value), name
    assert not (tmp_path / "melts_o.txt").exists()


def test_residuals_without_a_measurement_point_to_read():
    with pytest.raises(ValueError, match="no column logfO2_measured: .*quorvex.read\\(frame\\)"):
        quorvex.residuals(quorvex.read(FIXTURES[0]))


def test_a_frame_read_reads_back_as_itself():
    melts = quorvex.read(TABLES / "feot_ratio.csv")
    again = quorvex.read(melts)
    for name in melts.columns:
        if melts[name].dtype != object:
            assert np.allclose(again[name], melts[name], rtol=1e-12, atol=1e-12), name
    assert not math.isnan(again["Fe3_FeTot"].iloc[0])
