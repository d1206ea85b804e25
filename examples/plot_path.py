#!/usr/bin/python3
"""The MORB glass of examples/glasses.csv taken from 1 bar, where its
Fe3+/FeTot was measured, back to 10 kbar at its 1250 °C: closed (its ratio
held), ΔQFM by the thermodynamic model and by Kress & Carmichael (1991); and
buffered at the ΔQFM it has at 1 bar, the ratio that keeps it there.
Usage, after a build: PYTHONPATH=build/python examples/plot_path.py [OUT.png]"""
import sys
import warnings
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt

import quorvex

out = Path(sys.argv[1] if len(sys.argv) > 1 else "morb_path.png")
with warnings.catch_warnings():
    warnings.simplefilter("ignore", quorvex.InputWarning)
    melts = quorvex.read(Path(__file__).with_name("glasses.csv"))
glass = melts[melts["title"] == "MORB glass"]
points = [(p / 10, 1250.0) for p in range(0, 101, 5)]
points[0] = (0.001, 1250.0)

closed = quorvex.path(glass, points)
qfm = closed["logfO2"] - closed["dQFM"]
atsurface = closed["dQFM"].iloc[0]
buffered = quorvex.path(glass, points, mode="buffered", target=f"qfm{atsurface:+.3f}")

figure, (left, right) = plt.subplots(1, 2, figsize=(9, 4))
left.plot(closed["P_kbar"], closed["dQFM"], label="thermodynamic model")
left.plot(closed["P_kbar"], closed["logfO2_KC1991"] - qfm, linestyle="--", label="Kress & Carmichael (1991)")
left.set_title(f"closed: Fe3+/FeTot {closed['Fe3_FeTot'].iloc[0]:.3f} held", fontsize="medium")
left.set_ylabel("ΔQFM")
right.plot(buffered["P_kbar"], buffered["Fe3_FeTot"], label="thermodynamic model")
right.plot(buffered["P_kbar"], buffered["Fe3_FeTot_KC1991"], linestyle="--", label="Kress & Carmichael (1991)")
right.set_title(f"buffered: {buffered['target'].iloc[0]} held", fontsize="medium")
right.set_ylabel("Fe3+/FeTot")
for axes in (left, right):
    axes.set_xlabel("P (kbar), at 1250 °C")
    axes.legend(fontsize="small")
figure.tight_layout()
figure.savefig(out, dpi=100)
print(out)
