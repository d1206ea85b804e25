#!/usr/bin/python3
"""The figure of examples/glasses.csv for a paper, at the width of a
two-column page (175 mm): each glass's log fO2 against Fe3+/FeTot with its
own ratio, the model's and Frost's QFM, and the ratio that meets QFM+0.5,
with error bars from p16 to p84 of 1000 draws. PDF and SVG keep the text as
text; a PNG is written at 600 dpi.
Usage, after a build: PYTHONPATH=build/python examples/paper_figure.py [OUT.pdf|OUT.svg|OUT.png]"""
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # files only, no window
import matplotlib.pyplot as plt
import pandas as pd

import quorvex

out = Path(sys.argv[1] if len(sys.argv) > 1 else "glasses_fo2.pdf")
melts = quorvex.read(Path(__file__).with_name("glasses.csv"))
results = pd.concat([quorvex.compute(melts), quorvex.solve(melts, "qfm+0.5")])
spreads = quorvex.montecarlo(melts, 1000, seed=1, target="qfm+0.5").filter(regex="_p(16|84)$")

figure = plt.figure(figsize=(175 / 25.4, 85 / 25.4), layout="constrained")
quorvex.plot(results.join(spreads), ax=figure.add_subplot())
figure.savefig(out, dpi=600)
print(out)
