#!/usr/bin/python3
"""Every model against the 1 bar experiments of tests/fixtures/experiments/
borisov2018.csv: each model's residual (its log fO2 at the glass's measured
Fe3+/FeTot minus the experiment's log fO2), summarised by source, over the
glasses within the thermodynamic model's range, and by the experiment's
offset from QFM; the record of the "models disagree" warning; and what the
data themselves hold.

    PYTHONPATH=build/python scripts/validation.py OUT-DIR

writes into OUT-DIR what the guide's Validation page shows: validation.png
(residual against the measured offset from QFM, a colour per model), the
tables validation-sources.md, validation-inrange.md and validation-bins.md,
and validation.json, the figures its text quotes (docs/conf.py makes them
substitutions). `inrange` is the one definition of the glasses within range."""
import functools
import json
import math
import sys
import warnings
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt
import numpy as np
import pandas as pd

import quorvex

COMPILATION = Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "experiments" / "borisov2018.csv"
MODELS = ["V2018", "KC1991", "B2018", "ON2018"]
EMPIRICAL = MODELS[1:]
# Measured log fO2 minus the model's own QFM at the glass's P and T (the
# report's DelQFM), in these bins.
BINS = [-math.inf, -1, 1, 3, 4.5, 6, math.inf]
AIR = -0.68  # log fO2 of air at 1 bar
# Beyond this many log units a model is "off"; the warning's own limit.
OFF = 1
# Experiments this far from QFM are far from most natural melts.
FAR = 2
# Residuals this far below 0 in every model point at the experiment, not a model.
ALLLOW = -0.9
# The in-range glasses' limits, wt % of the melt as the model takes it.
MOST_P2O5, MOST_TIO2 = 1, 5
# How the diagnostics column names a negative bulk end-member, a turn and the
# models' disagreement (model/diagnostics.h).
NEGATIVE, TURN, DISAGREE = " < 0: ", "log fO2 does not increase with Fe3+/FeTot", "empirical models' median"


def inrange(results):
    """The melts of compute's own rows (a frame with its ``diagnostics``,
    ``P2O5_wtpct`` and ``TiO2_wtpct``) that lie within the compositions the
    thermodynamic model suits: no negative bulk end-member, no turn of log fO2
    with Fe3+/FeTot, P2O5 at most 1 wt % and TiO2 at most 5 wt %."""
    diagnostics = results["diagnostics"].fillna("")
    p2o5 = results["P2O5_wtpct"] if "P2O5_wtpct" in results else 0
    return (~diagnostics.str.contains(NEGATIVE, regex=False) & ~diagnostics.str.contains(TURN, regex=False)
            & (p2o5 <= MOST_P2O5) & (results["TiO2_wtpct"] <= MOST_TIO2))


@functools.cache
def glasses():
    """A row per glass of the compilation: its sample, source and temperature
    as given, the measured log fO2 and its offset from QFM, each model's
    residual, the diagnostics, whether the warning fired and whether the glass
    is in range."""
    given = pd.read_csv(COMPILATION, dtype={"Sample": str})
    with warnings.catch_warnings():
        # The header mapping, and the diagnostics, which are read here as a column.
        warnings.simplefilter("ignore", UserWarning)
        melts = quorvex.read(COMPILATION)
        own = quorvex.compute(melts, ratios=[])
    residuals = quorvex.residuals(melts)
    qfm = own["logfO2"] - own["dQFM"]
    frame = pd.DataFrame({"Sample": given["Sample"], "Source": given["Source"], "T_C": given["T_C"],
                          "logfO2_measured": residuals["logfO2_measured"],
                          "dQFM_measured": residuals["logfO2_measured"] - qfm,
                          **{model: residuals[model] for model in MODELS},
                          "P2O5_wtpct": own["P2O5_wtpct"],
                          "diagnostics": own["diagnostics"],
                          "warned": own["diagnostics"].str.contains(DISAGREE, regex=False),
                          "inrange": inrange(own)})
    frame.attrs["melts"] = melts
    return frame


def stats(values):
    """n, mean, sd (n - 1) and RMSE."""
    values = np.asarray(values, dtype=float)
    n = len(values)
    if n == 0:
        return 0, math.nan, math.nan, math.nan
    sd = values.std(ddof=1) if n > 1 else math.nan
    return n, values.mean(), sd, math.sqrt((values ** 2).mean())


def binlabel(lo, hi):
    edge = lambda value: f"{value:+g}".replace("-", "\u2212")
    if lo == -math.inf:
        return f"below {edge(hi)}"
    if hi == math.inf:
        return f"above {edge(lo)}"
    return f"{edge(lo)} to {edge(hi)}"


def bins(frame):
    """Per ΔQFM bin: its label, n, each model's mean residual and the glasses'
    mean ΔQFM."""
    rows = []
    for lo, hi in zip(BINS, BINS[1:]):
        inbin = frame[(frame["dQFM_measured"] >= lo) & (frame["dQFM_measured"] < hi)]
        means = {m: inbin[m].mean() if len(inbin) else math.nan for m in MODELS}
        rows.append((binlabel(lo, hi), len(inbin), means, inbin["dQFM_measured"].mean()))
    return rows


def warningrecord(frame):
    """How the "models disagree" warning did, with "the thermodynamic model is
    off" meaning its residual beyond OFF: fired, right, wrong, missed,
    precision, recall, and in how many that fired the empirical models'
    median lay nearer the measurement; of those missed, how many were run
    more than FAR from QFM."""
    off = frame["V2018"].abs() > OFF
    warned = frame["warned"]
    right, wrong, missed = int((warned & off).sum()), int((warned & ~off).sum()), int((~warned & off).sum())
    median = frame[EMPIRICAL].median(axis=1)
    nearer = int((warned & (median.abs() < frame["V2018"].abs())).sum())
    far = int((~warned & off & (frame["dQFM_measured"].abs() > FAR)).sum())
    return {"fired": int(warned.sum()), "right": right, "wrong": wrong, "missed": missed,
            "precision": right / (right + wrong), "recall": right / (right + missed), "nearer": nearer,
            "missed_far": far}


def slopes(frame, step=0.05):
    """The thermodynamic model's d log fO2 / d log(Fe3+/Fe2+) at each glass's
    own ratio, by central difference over ±step in log(Fe3+/Fe2+)."""
    melts = frame.attrs["melts"]
    result = []
    for i in range(len(melts)):
        r = melts["Fe3_FeTot"].iloc[i]
        ratio = math.log10(r / (1 - r))
        at = [1 / (1 + 10 ** -(ratio - step)), 1 / (1 + 10 ** -(ratio + step))]
        below, above = quorvex.curve(melts.iloc[i], at).to_numpy()
        result.append((above - below) / (2 * step))
    return np.array(result)


def duplicates(frame):
    """Pairs of samples whose every given column but the name is the same."""
    given = pd.read_csv(COMPILATION, dtype={"Sample": str})
    alike = given.drop(columns="Sample")
    repeated = given[alike.duplicated(keep=False)]
    groups = repeated.groupby(list(alike.columns), sort=False)["Sample"].apply(list)
    return [samples for samples in groups]


def signed(value, places=2):
    """A figure as the page prints it: its sign always, a true minus."""
    return f"{value:+.{places}f}".replace("-", "\u2212")


def plain(value, places=2):
    return f"{value:.{places}f}".replace("-", "\u2212")


def figures(frame):
    """Everything the page's text quotes, as text."""
    within = frame[frame["inrange"]]
    record = warningrecord(frame)
    slope = slopes(frame)
    low = frame[(frame[MODELS] < ALLLOW).all(axis=1)]
    m1995 = frame[frame["Source"] == "M1995"]
    air = frame[frame["logfO2_measured"] == AIR]
    pfree = frame[frame["P2O5_wtpct"] == 0]
    whole = {m: stats(frame[m]) for m in MODELS}
    own = {m: stats(within[m]) for m in MODELS}
    binned = {label: (n, means) for label, n, means, _ in bins(within)}
    edge = (binlabel(BINS[0], BINS[1]), binlabel(BINS[-2], BINS[-1]))
    twins = duplicates(frame)
    b2018 = stats(pfree["B2018"])
    return {
        "glasses": str(len(frame)),
        "inrange": str(len(within)),
        "air": str(len(air)),
        "Tlow": f"{frame['T_C'].min():.0f}", "Thigh": f"{frame['T_C'].max():.0f}",
        "pfree": str(len(pfree)),
        "b2018_pfree_mean": signed(b2018[1]), "b2018_pfree_sd": plain(b2018[2]),
        "b2018_sd": plain(whole["B2018"][2]), "b2018_rmse": plain(whole["B2018"][3]),
        "v2018_mean": signed(whole["V2018"][1]), "v2018_inrange_mean": signed(own["V2018"][1]),
        "slope_median": plain(np.median(slope)), "slope_p10": plain(np.percentile(slope, 10)),
        "slope_p90": plain(np.percentile(slope, 90)),
        "kc1991_slope": plain(1 / 0.196), "b2018_slope": plain(1 / 0.207),
        "bin_low": edge[0], "bin_high": edge[1], "bin_mid": binlabel(-1, 1),
        "air_dqfm": f"{signed(air['dQFM_measured'].min(), 1)} to {signed(air['dQFM_measured'].max(), 1)}",
        "off": f"{OFF:g}", "alllow": f"{-ALLLOW:g}", "most_p2o5": f"{MOST_P2O5:g}", "most_tio2": f"{MOST_TIO2:g}",
        "v2018_low": signed(binned[edge[0]][1]["V2018"]), "n_low": str(binned[edge[0]][0]),
        "v2018_high": signed(binned[edge[1]][1]["V2018"]), "n_high": str(binned[edge[1]][0]),
        "v2018_mid": signed(binned[binlabel(-1, 1)][1]["V2018"]), "n_mid": str(binned[binlabel(-1, 1)][0]),
        "b2018_binrange": f"{signed(min(b[1]['B2018'] for b in binned.values() if b[0]))} to "
                          f"{signed(max(b[1]['B2018'] for b in binned.values() if b[0]))}",
        "fired": str(record["fired"]), "right": str(record["right"]), "wrong": str(record["wrong"]),
        "missed": str(record["missed"]), "offcount": str(record["right"] + record["missed"]),
        "precision": plain(record["precision"]), "recall": plain(record["recall"]), "nearer": str(record["nearer"]),
        "missed_far": str(record["missed_far"]), "far": f"{FAR:g}",
        "twins": "; ".join(" and ".join(group) for group in twins),
        "twins_source": ", ".join(sorted(set(frame.loc[frame["Sample"].isin(sum(twins, [])), "Source"]))),
        "low_samples": ", ".join(low["Sample"]),
        "low_logfo2": f"{plain(low['logfO2_measured'].min())} to {plain(low['logfO2_measured'].max())}",
        "low_residuals": f"{plain(-low[MODELS].max().max())} to {plain(-low[MODELS].min().min())}",
        "m1995": str(len(m1995)),
    }


def cells(stat):
    n, mean, sd, rmse = stat
    return [signed(mean), plain(sd), plain(rmse)]


def htmltable(head, rows):
    """A table with a two-row head: `head` is the first row's (text, columns
    spanned) and then the second row's labels; rows are lists of cells."""
    top, labels = head
    lines = ['<table class="docutils align-default validation">', "<thead>", "<tr>"]
    lines += [f'<th class="head" colspan="{span}">{text}</th>' for text, span in top]
    lines += ["</tr>", "<tr>"] + [f'<th class="head">{label}</th>' for label in labels] + ["</tr>", "</thead>",
                                                                                           "<tbody>"]
    for row in rows:
        lines.append("<tr>" + "".join(f"<td>{cell}</td>" for cell in row) + "</tr>")
    return "\n".join(lines + ["</tbody>", "</table>", ""])


def modelhead(first):
    top = [("", len(first))] + [(m, 3) for m in MODELS]
    return top, first + ["mean", "sd", "RMSE"] * len(MODELS)


def sourcetable(frame):
    groups = [(s, frame["Source"] == s) for s in dict.fromkeys(frame["Source"])]
    groups += [("all", frame["Source"].notna()), ("all, no P2O5", frame["P2O5_wtpct"] == 0)]
    rows = []
    for name, chosen in groups:
        part = frame[chosen]
        rows.append([name, str(len(part))] + sum((cells(stats(part[m])) for m in MODELS), []))
    return htmltable(modelhead(["source", "n"]), rows)


def inrangetable(frame):
    within = frame[frame["inrange"]]
    top = [("", 1), (f"all {len(frame)} glasses", 3), (f"the {len(within)} in range", 3)]
    labels = ["model"] + ["mean", "sd", "RMSE"] * 2
    rows = [[m] + cells(stats(frame[m])) + cells(stats(within[m])) for m in MODELS]
    return htmltable((top, labels), rows)


def binstable(frame):
    whole, within = bins(frame), bins(frame[frame["inrange"]])
    top = [("", 1), ("all glasses", 1 + len(MODELS)), ("in range", 1 + len(MODELS))]
    labels = ["measured ΔQFM"] + (["n"] + MODELS) * 2
    rows = []
    for (label, n, means, _), (_, m, inmeans, _) in zip(whole, within):
        rows.append([label, str(n)] + [signed(means[x]) if n else "" for x in MODELS]
                    + [str(m)] + [signed(inmeans[x]) if m else "" for x in MODELS])
    return htmltable((top, labels), rows)


def plot(frame, out):
    figure, ax = plt.subplots(figsize=(9, 5.5))
    colours = dict(zip(MODELS, plt.rcParams["axes.prop_cycle"].by_key()["color"]))
    within = frame[frame["inrange"]]
    binned = bins(within)
    for model in MODELS:
        ax.scatter(frame["dQFM_measured"], frame[model], s=7, alpha=0.5, color=colours[model], linewidths=0)
        ax.plot([centre for *_, centre in binned], [means[model] for _, _, means, _ in binned], marker="o",
                color=colours[model], label=f"{model}, mean of the glasses in range, by bin")
    for edge in BINS[1:-1]:
        ax.axvline(edge, color="grey", linewidth=0.5, linestyle=":")
    ax.axhline(0, color="black", linewidth=0.8)
    ax.set_xlabel("measured log fO2 − QFM (the model's own QFM at the glass's T, 1 bar)")
    ax.set_ylabel("model − measured log fO2")
    ax.set_title(f"Residuals at the measured Fe3+/FeTot, {len(frame)} glasses at 1 bar: "
                 f"dots every glass, lines the {len(within)} in range", fontsize="medium")
    ax.legend(fontsize="small", loc="lower left")
    figure.tight_layout()
    figure.savefig(out, dpi=90)


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    frame = glasses()
    (out / "validation-sources.md").write_text(sourcetable(frame), encoding="utf-8")
    (out / "validation-inrange.md").write_text(inrangetable(frame), encoding="utf-8")
    (out / "validation-bins.md").write_text(binstable(frame), encoding="utf-8")
    (out / "validation.json").write_text(json.dumps(figures(frame), ensure_ascii=False, indent=1), encoding="utf-8")
    plot(frame, out / "validation.png")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
