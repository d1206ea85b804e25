#!/usr/bin/python3
"""Writes a composition file of N plausible melts, basalt to rhyolite, at
varied pressure, temperature and ferric iron: the input of whole-process
timings; with --csv, the same melts as a spreadsheet, a row each.
Usage: generate_melts.py N [SEED] [--csv] > melts.txt"""
import random
import sys

# wt % end points: a MORB and a rhyolite; melts mix them.
BASALT = [50.2, 1.6, 14.9, 0.05, 1.5, 8.1, 0.17, 7.7, 11.4, 2.7, 0.16, 0.3]
RHYOLITE = [75.0, 0.2, 13.0, 0.0, 0.6, 0.9, 0.05, 0.2, 1.0, 3.8, 4.5, 4.0]
NAMES = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O H2O"


def main():
    args = [a for a in sys.argv[1:] if a != "--csv"]
    csv = len(args) < len(sys.argv) - 1
    count = int(args[0])
    rng = random.Random(int(args[1]) if len(args) > 1 else 1)
    out = sys.stdout
    out.write("Sample," + NAMES.replace(" ", ",") + ",P_kbar,T_C\n" if csv else NAMES + "\n")
    for i in range(count):
        mix = rng.random()
        wt = [(1 - mix) * b + mix * r for b, r in zip(BASALT, RHYOLITE)]
        wt = [max(0.0, w * rng.uniform(0.95, 1.05)) for w in wt]
        # Move part of the iron between FeO and Fe2O3.
        shift = rng.uniform(-0.5, 0.5) * wt[5] * 0.3
        wt[4] = max(0.0, wt[4] + shift * 1.11)
        wt[5] = max(0.0, wt[5] - shift)
        pressure = rng.uniform(0.5, 30)
        temperature = 1250 - 400 * mix + rng.uniform(-50, 50)
        values = [f"{w:.3f}" for w in wt]
        if csv:
            out.write(f"melt {i + 1}," + ",".join(values) + f",{pressure:.2f},{temperature:.0f}\n")
        else:
            out.write(f"melt {i + 1}\n{pressure:.2f} {temperature:.0f} " + " ".join(values) + "\n")
    if not csv:
        out.write("*\n")


main()
