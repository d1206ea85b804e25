#include <gtest/gtest.h>

#include <cmath>

#include "model/crosschecks.h"
#include "model/redoxmodels.h"

namespace {

using namespace quorvex;

// The MORB-like basalt of the model tests, wt %: SiO2 TiO2 Al2O3 Cr2O3 Fe2O3
// FeO MnO MgO CaO Na2O K2O H2O.
const OxideWt basalt = {50.0, 1.5, 15.0, 0, 2.0, 8.0, 0.2, 7.5, 11.3, 2.7, 0.5, 1.3};

// Worked by hand for the basalt, anhydrous, all iron as FeO:
// FeO* = 8.0 + 2.0 x 2 x 71.844 / 159.687 = 9.79962 wt %; moles per 100 g are
// wt / M (SiO2 60.083, TiO2 79.865, Al2O3 101.961, FeO 71.844, MnO 70.937,
// MgO 40.304, CaO 56.077, Na2O 61.979, K2O 94.195), summing to 1.57846;
// cations per 100 g count two for Al2O3, Na2O and K2O, summing to 1.77506.
struct Fractions {
    double si, ti, al, fe, mn, mg, ca, na, k;
};
const Fractions oxides = {0.528784, 0.011934, 0.093480, 0.086672, 0.001792, 0.118242, 0.128042, 0.027681, 0.003373};
const Fractions cations = {0.470225, 0.010613, 0.166255, 0.077074, 0.001593, 0.105148, 0.113863, 0.049231, 0.005999};

void expectfractions(const OxideWt& got, const Fractions& f, const char* what) {
    const double want[12] = {f.si, f.ti, f.al, 0, 0, f.fe, f.mn, f.mg, f.ca, f.na, f.k, 0};
    double sum = 0;
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-6) << what << " " << i;
        sum += got[i];
    }
    EXPECT_NEAR(sum, 1, 1e-15) << what;
}

TEST(Redoxmodels, FractionsOfTheAnhydrousMeltWithAllIronAsFeO) {
    expectfractions(oxidefractions(basalt), oxides, "oxides");
    expectfractions(cationfractions(basalt), cations, "cations");
}

// Kress & Carmichael (1991) on the dry melt of Thermobar's benchmark notebook
// (PennyWieser/Thermobar, Benchmarking/Add_ons/fo2_magmasattest.ipynb) at
// 1463.15 K, 3 kbar and log fO2 -7.58429552677443. The notebook prints
// Thermobar's own Fe3+/FeTot, 0.170454, and quotes 0.170535 from another
// program; ln(XFe2O3/XFeO) -2.275006 works out to 0.170532 (Fe3+/Fe2+ is twice
// XFe2O3/XFeO), the value held here. The notebook takes T0 = 1673.15 K where
// the paper has 1673 K: the three agree to about 1e-4 in the ratio, which the
// tolerance allows. Given in °C, as every front end gives it.
TEST(Redoxmodels, KressCarmichaelMatchesThePublishedBenchmark) {
    OxideValues dry;
    for (auto [k, w] : {std::pair{SiO2, 51.0}, {TiO2, 0.86}, {Al2O3, 16.3}, {FeO, 11.3}, {MnO, 0.16}, {MgO, 8.3},
                        {CaO, 9.95}, {Na2O, 1.8}, {K2O, 0.34}})
        dry[k] = w;
    const Melt melt = makemelt("Thermobar benchmark", 3, 1190, dry);
    const EmpiricalModel& kc = empiricalmodels()[0];
    ASSERT_EQ(kc.name, "KC1991");
    const double r = kc.ratio(melt, -7.58429552677443);
    EXPECT_NEAR(r, 0.170532, 1.5e-4);
    EXPECT_NEAR(std::log(r / (2 * (1 - r))), -2.275006, 1e-3);
    EXPECT_NEAR(kc.logfo2(melt, 0.170532), -7.58429552677443, 0.005);
}

// Borisov et al. (2018) and O'Neill et al. (2018) print no worked example:
// their coefficients are held by the statistics of both on the experiments
// they were calibrated on (Experiments.*), not by their formulas typed again.

TEST(Redoxmodels, P2O5EntersBorisovAndONeill) {
    // 0.2 wt % P2O5 moves log fO2 at a fixed ratio by 0.015 to 0.02 through
    // the P2O5 terms (Borisov -4.851, O'Neill -2.4); Kress & Carmichael have
    // none, only its share of the melt.
    OxideWt withp = basalt;
    withp[p2o5] = 0.2;
    const double T = 1473, r = 0.15;
    const double borisov = borisov18logfo2(withp, T, r) - borisov18logfo2(basalt, T, r);
    const double oneill = oneill18logfo2(withp, T, r) - oneill18logfo2(basalt, T, r);
    EXPECT_GT(borisov, 0.015);
    EXPECT_LT(borisov, 0.02);
    EXPECT_GT(oneill, 0.015);
    EXPECT_LT(oneill, 0.02);
    EXPECT_LT(std::fabs(kc91logfo2(withp, T, 1, r) - kc91logfo2(basalt, T, 1, r)), 0.005);
}

TEST(Redoxmodels, FerricIronAndWaterDoNotChangeTheComposition) {
    // All iron counts as FeO and water is left out: the same melt written with
    // its iron as FeO alone, or with more water, gives the same log fO2.
    OxideWt asfeo = basalt;
    asfeo[fe2o3] = 0;
    asfeo[feo] = 8.0 + 2.0 * 2 * 71.844 / 159.687;
    OxideWt wetter = basalt;
    wetter[h2o] = 6;
    for (const OxideWt& same : {asfeo, wetter}) {
        EXPECT_NEAR(kc91logfo2(same, 1473, 1, 0.2), kc91logfo2(basalt, 1473, 1, 0.2), 1e-12);
        EXPECT_NEAR(borisov18logfo2(same, 1473, 0.2), borisov18logfo2(basalt, 1473, 0.2), 1e-12);
        EXPECT_NEAR(oneill18logfo2(same, 1473, 0.2), oneill18logfo2(basalt, 1473, 0.2), 1e-12);
    }
}

TEST(Redoxmodels, RoundTripLogfo2ThroughTheRatio) {
    const OxideWt pantellerite = {70.00, 0.45, 9.00, 0.00, 1.50, 6.50, 0.30, 0.10, 0.40, 7.00, 4.40, 3.00};
    for (const OxideWt& melt : {basalt, pantellerite}) {
        for (double T : {1023.0, 1473.0}) {
            for (double L = -20; L <= -2; L += 0.5) {
                for (double pbar : {1.0, 5000.0}) {
                    const double r = kc91ratio(melt, T, pbar, L);
                    ASSERT_GT(r, 0);
                    ASSERT_LT(r, 1);
                    EXPECT_NEAR(kc91logfo2(melt, T, pbar, r), L, 1e-9) << "KC91 " << T << " K " << pbar << " bar";
                }
                EXPECT_NEAR(borisov18logfo2(melt, T, borisov18ratio(melt, T, L)), L, 1e-9) << "B18 " << T;
                EXPECT_NEAR(oneill18logfo2(melt, T, oneill18ratio(melt, T, L)), L, 1e-9) << "O18 " << T;
            }
        }
    }
}

TEST(Redoxmodels, RatioRisesWithFugacityAndTheModelsAgreeRoughlyAtQfm) {
    // At Frost's QFM (beta quartz, 1 bar, 1473 K) the basalt comes out, in
    // the models' known order, at about 0.158 (KC91), 0.134 (B18) and 0.104 (O18).
    const double T = 1473, qfm = -25096.3 / T + 8.735;
    EXPECT_NEAR(kc91ratio(basalt, T, 1, qfm), 0.15790, 1e-4);
    EXPECT_NEAR(borisov18ratio(basalt, T, qfm), 0.13429, 1e-4);
    EXPECT_NEAR(oneill18ratio(basalt, T, qfm), 0.10402, 1e-4);
    for (double L = -12; L < -4; L += 1) {
        EXPECT_LT(kc91ratio(basalt, T, 1, L), kc91ratio(basalt, T, 1, L + 1));
        EXPECT_LT(borisov18ratio(basalt, T, L), borisov18ratio(basalt, T, L + 1));
        EXPECT_LT(oneill18ratio(basalt, T, L), oneill18ratio(basalt, T, L + 1));
    }
    // One log unit of fO2 moves log Fe3+/Fe2+ by each model's slope.
    auto logfe3fe2 = [](double r) { return std::log10(r / (1 - r)); };
    EXPECT_NEAR(logfe3fe2(kc91ratio(basalt, T, 1, -7)) - logfe3fe2(kc91ratio(basalt, T, 1, -8)), 0.196, 1e-12);
    EXPECT_NEAR(logfe3fe2(borisov18ratio(basalt, T, -7)) - logfe3fe2(borisov18ratio(basalt, T, -8)), 0.207, 1e-12);
    EXPECT_NEAR(logfe3fe2(oneill18ratio(basalt, T, -7)) - logfe3fe2(oneill18ratio(basalt, T, -8)), 0.25, 1e-12);
}

TEST(Redoxmodels, EndRatiosGiveInfiniteFugacities) {
    EXPECT_EQ(kc91logfo2(basalt, 1473, 1, 0), -INFINITY);
    EXPECT_EQ(borisov18logfo2(basalt, 1473, 1), INFINITY);
    EXPECT_EQ(oneill18logfo2(basalt, 1473, 0), -INFINITY);
}

}  // namespace
