"""What goes into a paper from Python: summary is the batch command's
--summary table, provenance in every frame is its sidecar, both read back
through pandas.read_csv and json; plot draws several records with their
names, colours, error bars and true minus signs."""
import hashlib
import io
import json

import matplotlib
import numpy as np
import pandas as pd
import pytest

import quorvex
from conftest import FIXTURES, SOURCE

matplotlib.use("Agg")

pytestmark = pytest.mark.filterwarnings("ignore::quorvex.InputWarning", "ignore::quorvex.ModelWarning")

GLASSES = SOURCE / "examples" / "glasses.csv"
TEXT = ["file", "title", "target", "diagnostics"]


def batchsummary(runbatch, folder, fixture, *options):
    """The batch command's summary of a copy of `fixture` in `folder`, as
    pandas.read_csv reads it without options and with the parser that reads
    each number back to its double, and its sidecar; with the copy's path."""
    done, copy = runbatch(fixture, "--models", "--summary", str(folder / "table.csv"), *options)
    assert done.returncode == 0, done.stderr
    table = folder / "table.csv"
    return (pd.read_csv(table), pd.read_csv(table, float_precision="round_trip"),
            json.loads((folder / "table.meta.json").read_text()), copy)


@pytest.mark.parametrize("options, call", [
    ([], {}),
    (["--digits", "3"], {"digits": 3}),
    (["--target", "qfm+0.5", "--mc", "60", "--seed", "4", "--sd-t", "20"],
     {"target": "qfm+0.5", "draws": 60, "seed": 4, "sd_t": 20}),
    (["--target", "nno-1", "--mc", "40", "--seed", "2", "--digits", "0"],
     {"target": "nno-1", "draws": 40, "seed": 2, "digits": 0}),
], ids=["full precision", "three decimals", "target and draws", "rounded draws"])
@pytest.mark.parametrize("fixture", [FIXTURES[0], GLASSES], ids=["composition file", "spreadsheet"])
def test_the_summary_is_the_batch_commands_read_back(fixture, options, call, runbatch, tmp_path):
    plain, written, sidecar, copy = batchsummary(runbatch, tmp_path, fixture, *options)
    table = quorvex.summary(quorvex.read(str(copy)), jobs=2, **call)
    assert list(table.columns) == list(written.columns) == list(plain.columns)
    for name in table.columns:
        if name in TEXT:
            assert table[name].tolist() == written[name].fillna("").astype(str).tolist(), name
        else:
            # The same doubles (a -0 rounded reads back as 0), and in their last
            # digits where the reader's default, faster parser reads them.
            assert np.array_equal(table[name], written[name].astype(float), equal_nan=True), name
            assert np.allclose(table[name], plain[name], rtol=1e-12, atol=0, equal_nan=True), name
    assert table.attrs["provenance"] == sidecar


def test_the_summary_keeps_the_frames_own_titles_and_labels():
    melts = quorvex.read(GLASSES).assign(title=["=1+1", "x" * 1500]).set_axis(["a", "b"])
    table = quorvex.summary(melts, digits=2)
    assert table["title"].tolist() == ["=1+1", "x" * 1500] and table.index.tolist() == ["a", "b"]
    assert table["file"].tolist() == [str(GLASSES)] * 2
    assert "target" not in table and "logfO2_sd" not in table
    assert table["logfO2"].tolist() == [-7.79, -7.0]


@pytest.mark.parametrize("call, message", [
    ({"digits": 18}, "digits is 18"),
    ({"digits": 1.5}, "digits is 1.5"),
    ({"draws": -1}, "draws is -1"),
    ({"target": "qfm+"}, "qfm+"),
    ({"draws": 10, "sd_p": "ten"}, "sd_p"),
])
def test_the_summary_refuses_what_the_batch_command_refuses(call, message):
    with pytest.raises(ValueError, match=message):
        quorvex.summary(quorvex.read(GLASSES), **call)


def test_the_results_provenance_is_the_batch_commands_sidecar(runbatch):
    done, copy = runbatch(GLASSES, "--csv", "--models")
    assert done.returncode == 0, done.stderr
    sidecar = json.loads(copy.with_name(copy.stem + "_o.meta.json").read_text())
    melts = quorvex.read(str(copy))
    assert quorvex.compute(melts).attrs["provenance"] == sidecar


def test_every_frame_carries_where_it_came_from(tmp_path):
    path = tmp_path / "glasses.csv"
    path.write_bytes(GLASSES.read_bytes().replace(b",P_MPa", b"").replace(b",200,", b",").replace(b",1000,", b","))
    melts = quorvex.read(path, pressure=3).assign(logfO2_measured=-8.0)
    identity = [{"file": str(path), "sha256": hashlib.sha256(path.read_bytes()).hexdigest()}]
    frames = {
        "melts": (melts, {"draws": 0, "target": None, "empirical_models": False}),
        "results": (quorvex.compute(melts), {"draws": 0, "target": None, "empirical_models": True}),
        "solved": (quorvex.solve(melts, "nno-1"), {"target": "NNO-1", "empirical_models": True}),
        "spreads": (quorvex.montecarlo(melts, 20, seed=5, sd_oxides="3%"),
                    {"draws": 20, "seed": 5, "sd_oxides": "3%", "empirical_models": False}),
        "draws": (quorvex.montecarlo(melts, 20, seed=5, draws=True, target="qfm"),
                  {"draws": 20, "target": "QFM+0", "empirical_models": False}),
        "residuals": (quorvex.residuals(melts), {"draws": 0, "empirical_models": True}),
        "summary": (quorvex.summary(melts, draws=20, seed=6, sd_fe3=0.01),
                    {"draws": 20, "seed": 6, "sd_fe3": "0.01", "empirical_models": True}),
    }
    for name, (frame, options) in frames.items():
        meta = json.loads(json.dumps(frame.attrs["provenance"]))  # plain JSON, as a sidecar is
        assert meta["program"] == "Quorvex" and meta["version"] == quorvex.__version__, name
        assert meta["inputs"] == identity, name
        assert meta["options"]["pressure_kbar_where_none"] == 3.0, name
        assert {key: meta["options"][key] for key in options} == options, name
        assert "Journal of Petrology" in meta["model"]["reference"], name
        assert all(entry["reference"] for entry in meta["buffers"] + meta["empirical_models"]), name


@pytest.mark.parametrize("source, inputs", [
    (lambda: pd.read_csv(GLASSES), []),
    (lambda: io.BytesIO(GLASSES.read_bytes()), []),
    (lambda: open(GLASSES, "rb"), [{"file": str(GLASSES), "sha256": hashlib.sha256(GLASSES.read_bytes()).hexdigest()}]),
], ids=["a frame", "a stream without a name", "an open file"])
def test_melts_from_no_file_say_so(source, inputs):
    given = source()
    melts = quorvex.read(given)
    if hasattr(given, "close"):
        given.close()
    assert melts.attrs["provenance"]["inputs"] == inputs
    assert quorvex.compute(melts).attrs["provenance"]["inputs"] == inputs
    # Melts made in Python, with no provenance at all, have none either.
    bare = melts.copy()
    bare.attrs = {}
    assert quorvex.summary(bare).attrs["provenance"]["inputs"] == []


def legendtexts(ax):
    return [text.get_text() for text in ax.get_legend().get_texts()]


def handles(ax):
    legend = ax.get_legend()
    return legend.legend_handles if hasattr(legend, "legend_handles") else legend.legendHandles


def ticktexts(ax):
    ax.figure.canvas.draw()
    return [label.get_text() for axis in (ax.xaxis, ax.yaxis) for label in axis.get_ticklabels() if label.get_text()]


def threerecords(target="qfm+0.5", draws=100):
    melts = quorvex.read(FIXTURES[0]).iloc[:4]
    results = quorvex.compute(melts)
    if target:
        results = pd.concat([results, quorvex.solve(melts, target)])
    if draws:
        results = results.join(quorvex.montecarlo(melts, draws, seed=1, target=target).filter(regex="_p(16|84)$"))
    return melts, results


def curves(ax):
    """The record's curves: the lines of many points."""
    return [line for line in ax.get_lines() if len(line.get_xdata()) > 100]


def test_three_records_on_one_plot_explain_themselves():
    melts, results = threerecords()
    chosen = melts["title"].iloc[[0, 1, 3]].tolist()
    with matplotlib.rc_context({"axes.unicode_minus": False}):
        ax = quorvex.plot(results, records=chosen)
        ticks = ticktexts(ax)
    legend = legendtexts(ax)
    named = [f"{title} ({p:g} kbar, {t:g} °C)" for title, p, t in melts.iloc[[0, 1, 3]][["title", "P_kbar", "T_C"]].values]
    assert legend[:3] == named
    assert {"QFM (model)", "QFM (Frost 1991)", "target QFM+0.5", "p16–p84"} <= set(legend)
    # Each record's curve, points and bars in the colour of its legend entry, no two alike.
    colours = [matplotlib.colors.to_hex(line.get_color()) for line in curves(ax)]
    assert len(set(colours)) == 3
    assert colours == [matplotlib.colors.to_hex(h.get_color()) for h in handles(ax)[:3]]
    bars = [c for c in ax.containers if isinstance(c, matplotlib.container.ErrorbarContainer)]
    assert len(bars) == 6  # log fO2 at the own ratio, and the target's ratio
    for bar in bars:
        assert matplotlib.colors.to_hex(bar.lines[2][0].get_color()[0]) in colours
    # Over the markers, not hidden by them.
    assert all(bar.lines[2][0].get_zorder() > 3 for bar in bars)
    # The model's QFM and Frost's: a line each per record, apart by 0.1 to 0.2.
    levels = {line.get_linestyle(): line.get_ydata()[0] for line in ax.get_lines()
              if line.get_linestyle() in ("--", ":") and matplotlib.colors.to_hex(line.get_color()) == colours[0]}
    own = results[results["row"] == "own"].iloc[0]
    assert levels["--"] == own["logfO2"] - own["dQFM"] and levels[":"] == own["logfO2"] - own["dFROSTQFM"]
    # A true minus sign however matplotlib is set up, and journal subscripts in the titles.
    assert any(text.startswith("\u2212") for text in ticks) and not any("-" in text for text in ticks)
    assert ax.get_ylabel() == "log $f$O$_2$" and ax.get_xlabel() == "Fe$^{3+}$/ΣFe"


def test_the_legend_names_only_what_is_drawn():
    _, results = threerecords(target=None, draws=0)
    ax = quorvex.plot(results.assign(logfO2_measured=-9.0))
    legend = legendtexts(ax)
    assert not {"p16–p84"} & set(legend) and not any(text.startswith("target") for text in legend)
    assert "measured log $f$O$_2$" in legend
    assert not any(isinstance(c, matplotlib.container.ErrorbarContainer) for c in ax.containers)


def test_the_batch_commands_csv_draws_the_same_figure(runbatch):
    done, copy = runbatch(FIXTURES[0], "--csv", "--target", "qfm+0.5", "--mc", "100", "--seed", "1")
    assert done.returncode == 0, done.stderr
    fromfile = quorvex.plot(pd.read_csv(copy.with_name(copy.stem + "_o.csv")))
    melts = quorvex.read(copy)
    results = pd.concat([quorvex.compute(melts), quorvex.solve(melts, "qfm+0.5")])
    frompython = quorvex.plot(results.join(quorvex.montecarlo(melts, 100, seed=1, target="qfm+0.5").filter(like="_p")))
    assert legendtexts(fromfile) == legendtexts(frompython)
    for a, b in zip(fromfile.get_lines(), frompython.get_lines()):
        assert np.allclose(a.get_xydata(), b.get_xydata(), equal_nan=True)
    assert len(fromfile.containers) == len(frompython.containers) > 0


def test_a_plot_goes_on_the_axes_given():
    _, results = threerecords(target=None, draws=0)
    figure = matplotlib.figure.Figure()
    ax = figure.add_subplot()
    assert quorvex.plot(results, records="Andesite", ax=ax) is ax
    assert legendtexts(ax)[0].startswith("Andesite (")
    with pytest.raises(ValueError, match="no record titled 'Basanite'"):
        quorvex.plot(results, records=["Basanite"])
    with pytest.raises(ValueError, match="no rows of kind own"):
        quorvex.plot(quorvex.solve(quorvex.read(GLASSES), "qfm"))
