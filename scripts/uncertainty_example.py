#!/usr/bin/python3
"""The guide's worked example of the models' own error: a hydrous andesite
drawn within its analysis alone and with the thermodynamic model's error too,
as Markdown tables and a figure, and the thermodynamic model's residual
against the measured log fO2 of the validation's experiments.
Usage, after a build:
PYTHONPATH=build/python scripts/uncertainty_example.py OUT_DIR
writes OUT_DIR/uncertainty-example.md, uncertainty-residuals.md and uncertainty.png."""
import sys
import warnings
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt
import numpy as np
import pandas as pd

import quorvex

out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
DRAWS, SEED, TARGET = 2000, 1, "qfm+1"
# An arc andesite with 4 wt % dissolved water, at 2 kbar and 1000 °C.
andesite = pd.DataFrame({
    "title": ["hydrous andesite"], "P_kbar": [2.0], "T_C": [1000.0],
    "SiO2_wtpct": [58.0], "TiO2_wtpct": [0.9], "Al2O3_wtpct": [17.0], "Fe2O3_wtpct": [2.0], "FeO_wtpct": [5.0],
    "MgO_wtpct": [3.5], "CaO_wtpct": [7.0], "Na2O_wtpct": [3.5], "K2O_wtpct": [1.5], "H2O_wtpct": [4.0]})

spreads = {sd: quorvex.montecarlo(andesite, DRAWS, seed=SEED, target=TARGET, model_sd=sd).iloc[0]
           for sd in ["whole", "in-range"]}
rows = [("log fO2", "logfO2", 2), ("ΔQFM", "dQFM", 2), (f"Fe3+/FeTot at {TARGET.upper()}", "Fe3_FeTot_target", 3)]


def band(row, name, total, digits):
    suffix = "_total" if total else ""
    return (f"{row[f'{name}_p16{suffix}']:.{digits}f} to {row[f'{name}_p84{suffix}']:.{digits}f} "
            f"(sd {row[f'{name}_sd{suffix}']:.{digits}f})")


whole, inrange = spreads["whole"], spreads["in-range"]
lines = ["| quantity | nominal | inputs alone | with the model's error (whole) | with the model's error (in-range) |",
         "|---|---|---|---|---|"]
for label, name, digits in rows:
    lines.append(f"| {label} | {whole[name]:.{digits}f} | {band(whole, name, False, digits)} | "
                 f"{band(whole, name, True, digits)} | {band(inrange, name, True, digits)} |")
(out / "uncertainty-example.md").write_text("\n".join(lines) + "\n", encoding="utf-8")

# The thermodynamic model's residual at the measured ratio, by the log fO2 the experiments were run at.
data = Path(__file__).resolve().parent.parent / "tests" / "fixtures" / "experiments" / "borisov2018.csv"
with warnings.catch_warnings():
    warnings.simplefilter("ignore", quorvex.InputWarning)
    residuals = quorvex.residuals(quorvex.read(data))
edges = [-np.inf, -7, -4, -2, np.inf]
names = ["below −7", "−7 to −4", "−4 to −2", "above −2 (air and near it)"]
groups = pd.cut(residuals["logfO2_measured"], edges, labels=names)
lines = ["| measured log fO2 | n | mean | sd |", "|---|---|---|---|"]
for name, values in residuals.groupby(groups, observed=True)["V2018"]:
    lines.append(f"| {name} | {len(values)} | {values.mean():+.2f} | {values.std(ddof=1):.2f} |")
(out / "uncertainty-residuals.md").write_text("\n".join(lines) + "\n", encoding="utf-8")

draws = quorvex.montecarlo(andesite, DRAWS, seed=SEED, target=TARGET, draws=True)
figure, axes = plt.subplots(1, 2, figsize=(9, 3.6))
for ax, name, label in zip(axes, ["logfO2", "Fe3_FeTot_target"],
                           ["log fO2 at the melt's own Fe3+/FeTot", f"Fe3+/FeTot that meets {TARGET.upper()}"]):
    both = pd.concat([draws[name], draws[f"{name}_total"]]).dropna()
    bins = np.linspace(both.min(), both.max(), 50)
    ax.hist(draws[f"{name}_total"].dropna(), bins=bins, alpha=0.6, label="with the model's error")
    ax.hist(draws[name].dropna(), bins=bins, alpha=0.8, label="inputs alone")
    ax.set_xlabel(label)
axes[0].set_ylabel(f"draws (of {DRAWS})")
axes[0].legend(fontsize="small")
figure.suptitle("A hydrous andesite (4 wt % H2O, 2 kbar, 1000 °C) drawn within its analysis, and with the "
                "model's own error", fontsize="medium")
figure.tight_layout()
figure.savefig(out / "uncertainty.png", dpi=90)
