#!/usr/bin/python3
"""Writes a composition file of N melts drawn from the rock types of a real
compilation: subalkaline basalts to rhyolites and, for some 45 % of the
records, alkaline and silica-poor melts (phonolite, trachyte, pantellerite,
comendite, nephelinite, basanite, lamproite), each at pressures and
temperatures typical of it. The input of whole-process timings beside
generate_melts.py. Usage: generate_mixed_melts.py N [SEED] > mixed.txt"""
import random
import sys

NAMES = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O H2O"

# Rock type: share of the records, wt % in NAMES order, P range (kbar),
# T range (°C). Compositions are typical analyses of each type.
ROCKS = [
    ("MORB", 0.20, [50.2, 1.6, 14.9, 0.05, 1.5, 8.1, 0.17, 7.7, 11.4, 2.7, 0.16, 0.3], (0.5, 10), (1150, 1250)),
    ("andesite", 0.15, [57.9, 0.9, 17.0, 0.01, 2.5, 4.5, 0.14, 3.5, 7.0, 3.5, 1.6, 2.5], (1, 8), (1000, 1100)),
    ("dacite", 0.10, [65.5, 0.6, 16.0, 0.0, 1.8, 2.5, 0.08, 1.8, 4.5, 4.0, 2.4, 3.5], (1, 5), (880, 980)),
    ("rhyolite", 0.10, [76.5, 0.1, 12.5, 0.0, 0.5, 0.6, 0.04, 0.1, 0.6, 3.8, 4.8, 5.0], (1, 3), (720, 800)),
    ("phonolite", 0.08, [56.5, 0.6, 20.5, 0.0, 2.0, 1.8, 0.2, 0.5, 1.8, 9.0, 5.5, 2.0], (1, 3), (850, 950)),
    ("trachyte", 0.06, [63.5, 0.5, 17.0, 0.0, 2.5, 2.0, 0.15, 0.5, 1.5, 6.5, 5.5, 1.0], (1, 3), (900, 1000)),
    ("pantellerite", 0.07, [70.0, 0.4, 8.5, 0.0, 2.8, 5.5, 0.3, 0.1, 0.4, 6.8, 4.5, 2.5], (0.5, 2), (700, 800)),
    ("comendite", 0.06, [73.5, 0.2, 11.0, 0.0, 1.2, 2.0, 0.1, 0.05, 0.3, 5.5, 4.6, 3.0], (0.5, 2), (720, 800)),
    ("nephelinite", 0.07, [39.5, 2.8, 12.5, 0.05, 5.5, 7.5, 0.2, 8.5, 13.5, 5.0, 2.2, 1.5], (5, 20), (1100, 1200)),
    ("basanite", 0.07, [43.5, 2.6, 13.5, 0.06, 3.5, 8.2, 0.18, 10.0, 11.0, 4.0, 1.5, 1.2], (5, 20), (1150, 1250)),
    ("lamproite", 0.04, [52.0, 2.5, 9.5, 0.08, 3.0, 3.5, 0.08, 9.0, 4.0, 1.2, 10.0, 2.0], (5, 25), (1050, 1150)),
]


def main():
    count = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 1)
    names = [r[0] for r in ROCKS]
    shares = [r[1] for r in ROCKS]
    out = sys.stdout
    out.write(NAMES + "\n")
    for i in range(count):
        name, _, base, (plo, phi), (tlo, thi) = ROCKS[names.index(rng.choices(names, shares)[0])]
        # Each oxide within 8 % of the type's, as analyses of one type spread.
        wt = [w * rng.uniform(0.92, 1.08) for w in base]
        # Move part of the iron between FeO and Fe2O3.
        shift = rng.uniform(-0.5, 0.5) * wt[5] * 0.3
        wt[4] = max(0.0, wt[4] + shift * 1.11)
        wt[5] = max(0.0, wt[5] - shift)
        pressure = rng.uniform(plo, phi)
        temperature = rng.uniform(tlo, thi)
        out.write(f"{name} {i + 1}\n{pressure:.2f} {temperature:.0f} " + " ".join(f"{w:.3f}" for w in wt) + "\n")
    out.write("*\n")


main()
