#!/usr/bin/python3
"""Converts the compilation of 1 bar experiments with measured Fe3+/Fe2+ that
Borisov et al. (2018) calibrated their equation 4 on into a spreadsheet the
program reads: oxides in wt %, total iron as FeOT, Fe3+/FeTot and the measured
log fO2.

The compilation gives mole fractions of nine oxides (all iron as FeO) and
Fe3+/Fe2+ (r). Each wt % is the mole fraction times the oxide's molar mass,
normalised to 100; Fe3+/FeTot is r / (1 + r).

    /usr/bin/python3 scripts/borisov2018data.py Fe3Fe2_borisov2018.csv \
        > tests/fixtures/experiments/borisov2018.csv
"""
import csv
import sys

# g/mol, from the IUPAC standard atomic weights as the program's empirical models take them.
MOLARMASS = {"SiO2": 60.083, "TiO2": 79.865, "Al2O3": 101.961, "FeO": 71.844, "MgO": 40.304,
             "CaO": 56.077, "Na2O": 61.979, "K2O": 94.195, "P2O5": 141.943}
OUTPUT = {"FeO": "FeOT"}


def main(path):
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["Sample", "Source", "T_C", "P_bar"] + [OUTPUT.get(o, o) for o in MOLARMASS] + ["Fe3FeT", "logfO2"])
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            grams = {o: float(row[o]) * m for o, m in MOLARMASS.items()}
            total = sum(grams.values())
            r = float(row["Fe3Fe2"])
            out.writerow([row["sample"], row["ref"], row["T_C"], 1] + [f"{100 * g / total:.4f}" for g in grams.values()]
                         + [f"{r / (1 + r):.5f}", row["log10fO2"]])


if __name__ == "__main__":
    main(sys.argv[1])
