#!/usr/bin/python3
"""Every model against the 1 bar experiments of tests/fixtures/experiments/
borisov2018.csv: prints the residuals (model log fO2 at the measured
Fe3+/FeTot minus the experiment's) by source and overall as a Markdown table,
and plots them against the measured log fO2.
Usage, after a build: PYTHONPATH=build/python scripts/validation.py [OUT.png]"""
import sys
import warnings
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt
import numpy as np
import pandas as pd

import quorvex

data = Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "experiments" / "borisov2018.csv"
out = Path(sys.argv[1] if len(sys.argv) > 1 else "validation.png")
with warnings.catch_warnings():
    warnings.simplefilter("ignore", quorvex.InputWarning)  # the header mapping and the models' disagreements
    melts = quorvex.read(data)
source = pd.read_csv(data)["Source"].to_numpy()
residuals = quorvex.residuals(melts)
models = [m for m in residuals.columns if m != "logfO2_measured"]


def stats(values):
    n = len(values)
    return f"{values.mean():+.2f} / {values.std(ddof=1):.2f} / {np.sqrt((values ** 2).mean()):.2f}", n


print("| source | n | " + " | ".join(models) + " |")
print("|---|---|" + "---|" * len(models))
groups = [(s, source == s) for s in dict.fromkeys(source)] + [("all", np.ones(len(source), bool)),
                                                               ("all, no P2O5", melts["P2O5_wtpct"].to_numpy() == 0)]
for name, rows in groups:
    cells = [stats(residuals[m][rows]) for m in models]
    print(f"| {name} | {cells[0][1]} | " + " | ".join(c[0] for c in cells) + " |")

figure, axes = plt.subplots(2, 2, figsize=(9, 7), sharex=True, sharey=True)
for ax, model in zip(axes.flat, models):
    for s in dict.fromkeys(source):
        rows = source == s
        ax.scatter(residuals["logfO2_measured"][rows], residuals[model][rows], s=8, label=s)
    summary = residuals.attrs["summary"].loc[model]
    ax.axhline(0, color="black", linewidth=0.8)
    ax.set_title(f"{model}: mean {summary['mean']:+.2f}, sd {summary['sd']:.2f}", fontsize="medium")
for ax in axes[1]:
    ax.set_xlabel("measured log fO2")
for ax in axes[:, 0]:
    ax.set_ylabel("model − measured log fO2")
axes[0, 0].legend(fontsize="x-small", ncol=2)
figure.suptitle("Residuals at the measured Fe3+/FeTot, 435 glasses at 1 bar (Borisov et al. 2018 compilation)",
                fontsize="medium")
figure.tight_layout()
figure.savefig(out, dpi=90)
