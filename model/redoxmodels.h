#pragma once
// Empirical Fe3+/Fe2+ - fO2 models of silicate melts, as cross-checks beside
// the thermodynamic model: log fO2 at a ratio, and the ratio at a log fO2, in
// closed form (each model is linear in log fO2 at fixed composition).
//
// Ratios are Fe3+/FeTot; log fO2 is log10 with fO2 in bar; T in K. Ratios 0
// and 1 give -inf and +inf.
//
// Compositions are the twelve oxides of the thermodynamic model and P2O5, in
// wt % (any total). Like the glasses the models were fitted to, the melt is
// taken anhydrous (H2O left out) with all iron counted as FeO, so that the
// compositional terms do not depend on the ratio: mole fractions of a wet melt
// are those of its anhydrous part.
#include <array>

namespace quorvex {

enum OxideIndex : int { sio2, tio2, al2o3, cr2o3, fe2o3, feo, mno, mgo, cao, na2o, k2o, h2o, p2o5 };
using OxideWt = std::array<double, 13>;

// Oxide mole fractions summing to 1: all iron in the feo entry, fe2o3 and h2o 0.
OxideWt oxidefractions(const OxideWt& wt);

// Cation fractions on a single-cation basis (SiO2, AlO1.5, NaO0.5, ...) summing
// to 1: all iron in the feo entry, fe2o3 and h2o 0.
OxideWt cationfractions(const OxideWt& wt);

// Kress and Carmichael (1991), equation 7, with its pressure terms. P in bar
// here; the equation takes it in Pa.
double kc91logfo2(const OxideWt& wt, double tk, double pbar, double ratio);
double kc91ratio(const OxideWt& wt, double tk, double pbar, double logfo2);

// Borisov et al. (2018), equation 4: fitted at 1 atm, no pressure term. Its
// mole fractions are on the calibration's nine oxides, SiO2, TiO2, Al2O3, FeO
// (all iron), MgO, CaO, Na2O, K2O and P2O5: MnO and Cr2O3 are left out.
double borisov18logfo2(const OxideWt& wt, double tk, double ratio);
double borisov18ratio(const OxideWt& wt, double tk, double logfo2);

// O'Neill et al. (2018), equation 9a: fitted at 1 bar, no pressure term.
double oneill18logfo2(const OxideWt& wt, double tk, double ratio);
double oneill18ratio(const OxideWt& wt, double tk, double logfo2);

// The 1 bar FMQ that equation 9a's offset is taken from.
double oneill18fmq(double tk);

}  // namespace quorvex
