#include "model/redoxmodels.h"

#include <cmath>

namespace quorvex {

namespace {

// Molar masses (g/mol) from the IUPAC standard atomic weights, abridged to
// five figures (O 15.999, Si 28.085, Ti 47.867, Al 26.982, Cr 51.996,
// Fe 55.845, Mn 54.938, Mg 24.305, Ca 40.078, Na 22.990, K 39.098, H 1.008,
// P 30.974).
constexpr OxideWt molarmass = {60.083, 79.865, 101.961, 151.989, 159.687, 71.844, 70.937,
                               40.304, 56.077, 61.979,  94.195,  18.015,  141.943};
// Formula units and cations per oxide formula.
constexpr OxideWt performula = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr OxideWt cations = {1, 1, 2, 2, 2, 1, 1, 1, 1, 2, 2, 2, 2};

const double ln10 = std::log(10.0);

// Moles of each oxide in `wt` (read as grams) of the anhydrous melt, scaled by
// `units` per formula; iron all as FeO.
OxideWt anhydrousmoles(const OxideWt& wt, const OxideWt& units) {
    OxideWt n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = units[i] * wt[i] / molarmass[i];
    n[feo] = units[feo] * (wt[feo] + wt[fe2o3] * 2 * molarmass[feo] / molarmass[fe2o3]) / molarmass[feo];
    n[fe2o3] = 0;
    n[h2o] = 0;
    return n;
}

OxideWt fractions(OxideWt n) {
    double total = 0;
    for (double v : n) total += v;
    for (double& v : n) v /= total;
    return n;
}

// log10 Fe3+/Fe2+ of a Fe3+/FeTot ratio, and back.
double logfe3fe2(double ratio) { return std::log10(ratio / (1 - ratio)); }
double ratiofromlog(double logfe3fe2) { return 1 / (1 + std::pow(10.0, -logfe3fe2)); }

// Kress and Carmichael (1991), equation 7, with the constants of their Table 7:
// ln(XFe2O3/XFeO) = a ln fO2 + b/T + c + sum d_i X_i + e [1 - T0/T - ln(T/T0)]
//                   + f P/T + g (T - T0) P/T + h P^2/T, T in K, P in Pa,
// X the oxide mole fractions with all iron as FeO (FeO*).
namespace kc91 {
constexpr double a = 0.196;
constexpr double b = 1.1492e4;  // K
constexpr double c = -6.675;
constexpr double dal2o3 = -2.243, dfeo = -1.828, dcao = 3.201, dna2o = 5.854, dk2o = 6.215;
constexpr double e = -3.36;
constexpr double f = -7.01e-7;   // K/Pa
constexpr double g = -1.54e-10;  // 1/Pa
constexpr double h = 3.85e-17;   // K/Pa^2
constexpr double T0 = 1673;      // K
constexpr double pascalperbar = 1e5;

// Everything but a ln fO2.
double rest(const OxideWt& wt, double tk, double pbar) {
    const OxideWt X = oxidefractions(wt);
    const double P = pbar * pascalperbar;
    return b / tk + c + dal2o3 * X[al2o3] + dfeo * X[feo] + dcao * X[cao] + dna2o * X[na2o] + dk2o * X[k2o] +
           e * (1 - T0 / tk - std::log(tk / T0)) + f * P / tk + g * (tk - T0) * P / tk + h * P * P / tk;
}
}  // namespace kc91

// Borisov et al. (2018), equation 4, with the coefficients printed with it:
// log(XFeO1.5/XFeO) = a log fO2 + b/T + c + sum d_i X_i + d_SiAl X_SiO2 X_Al2O3
//                     + d_SiMg X_SiO2 X_MgO, T in K, X the oxide mole fractions
// with all iron as FeO on the nine oxides of the calibration. XFeO1.5/XFeO is
// Fe3+/Fe2+.
namespace borisov18 {
constexpr double a = 0.207;
constexpr double b = 4633.3;  // K
constexpr double c = -1.852;
constexpr double dsio2 = -0.445, dtio2 = -0.900, dmgo = 1.532, dcao = 0.314, dna2o = 2.030, dk2o = 3.355,
                 dp2o5 = -4.851;
constexpr double dsial = -3.081, dsimg = -4.370;

double rest(const OxideWt& wt, double tk) {
    OxideWt nine = wt;
    nine[mno] = nine[cr2o3] = 0;
    const OxideWt X = oxidefractions(nine);
    return b / tk + c + dsio2 * X[sio2] + dtio2 * X[tio2] + dmgo * X[mgo] + dcao * X[cao] + dna2o * X[na2o] +
           dk2o * X[k2o] + dp2o5 * X[p2o5] + dsial * X[sio2] * X[al2o3] + dsimg * X[sio2] * X[mgo];
}
}  // namespace borisov18

// O'Neill et al. (2018), equation 9a:
// log(Fe3+/Fe2+) = 0.25 dFMQ - 1.36 + 2.4 X_Ca + 2.0 X_Na + 3.7 X_K - 2.4 X_P,
// X the cation fractions on a single-cation basis, dFMQ the offset in log
// units from the 1 bar FMQ of O'Neill (1987).
namespace oneill18 {
constexpr double slope = 0.25;
constexpr double c = -1.36;
constexpr double dca = 2.4, dna = 2.0, dk = 3.7, dp = -2.4;

double rest(const OxideWt& wt) {
    const OxideWt X = cationfractions(wt);
    return c + dca * X[cao] + dna * X[na2o] + dk * X[k2o] + dp * X[p2o5];
}
}  // namespace oneill18

}  // namespace

OxideWt oxidefractions(const OxideWt& wt) { return fractions(anhydrousmoles(wt, performula)); }

OxideWt cationfractions(const OxideWt& wt) { return fractions(anhydrousmoles(wt, cations)); }

double kc91logfo2(const OxideWt& wt, double tk, double pbar, double ratio) {
    // XFe2O3/XFeO counts two Fe3+ per Fe2O3: half of Fe3+/Fe2+.
    const double lnfe2o3feo = std::log(ratio / (2 * (1 - ratio)));
    return (lnfe2o3feo - kc91::rest(wt, tk, pbar)) / (kc91::a * ln10);
}

double kc91ratio(const OxideWt& wt, double tk, double pbar, double logfo2) {
    const double lnfe2o3feo = kc91::a * ln10 * logfo2 + kc91::rest(wt, tk, pbar);
    return ratiofromlog((lnfe2o3feo + std::log(2.0)) / ln10);
}

double borisov18logfo2(const OxideWt& wt, double tk, double ratio) {
    return (logfe3fe2(ratio) - borisov18::rest(wt, tk)) / borisov18::a;
}

double borisov18ratio(const OxideWt& wt, double tk, double logfo2) {
    return ratiofromlog(borisov18::a * logfo2 + borisov18::rest(wt, tk));
}

// O'Neill (1987)'s 1 bar FMQ in the linear form used with equation 9a (not
// the mu O2 polynomial of the buffer oneillqfm).
double oneill18fmq(double tk) { return 8.58 - 25050 / tk; }

double oneill18logfo2(const OxideWt& wt, double tk, double ratio) {
    return oneill18fmq(tk) + (logfe3fe2(ratio) - oneill18::rest(wt)) / oneill18::slope;
}

double oneill18ratio(const OxideWt& wt, double tk, double logfo2) {
    return ratiofromlog(oneill18::slope * (logfo2 - oneill18fmq(tk)) + oneill18::rest(wt));
}

}  // namespace quorvex
