#include <gtest/gtest.h>

#include <cmath>

#include "model/calcmodel.h"
#include "tests/testmelts.h"

namespace {

TEST(Buffers, ValuesAtReferenceConditions) {
    struct Case {
        double P, T, qfm, nno, cco;
    } cases[] = {
        {15, 1473, -7.37, -7.71, -8.56},
        {1, 1273, -11.0, -10.3, -13.1},  // quoted to one decimal
        {30, 1573, -5.37, -6.65, -6.26},
    };
    for (const Case& c : cases) {
        const double qfm = 42.14743 - 27792.8 / c.T + 104.59 * c.P / c.T - 4.7113 * std::log(c.T) + 0.0018 * c.T;
        const double nno = 0.0466 * c.P / c.T - 24494 / c.T + 8.917;
        const double cco = 122.6 * c.P / c.T - 20871 / c.T + 0.4362 * std::log(c.P) + 3.183;
        EXPECT_NEAR(qfmbuffer(c.P, c.T), qfm, 1e-12);
        EXPECT_NEAR(nnobuffer(c.P, c.T), nno, 1e-12);
        EXPECT_NEAR(ccobuffer(c.P, c.T), cco, 1e-12);
        EXPECT_NEAR(qfm, c.qfm, 0.05);
        EXPECT_NEAR(nno, c.nno, 0.05);
        EXPECT_NEAR(cco, c.cco, 0.05);
    }
}

TEST(Calcmodel, IronSplitUsesItsOwnFactorAndIsRestored) {
    ModelState s = record(basalt, 10, 1473);
    EXPECT_EQ(s.feotot, 2.0 / 1.11114 + 8.0);
    EXPECT_DOUBLE_EQ(s.fe3ratio, 2.0 / (8.0 * 1.1114 + 2.0));
    calcmodel(s);
    EXPECT_EQ(s.oxidewt[Fe2O3], 2.0);
    EXPECT_EQ(s.oxidewt[FeO], 8.0);

    // The split at the own ratio: Fe2O3 slightly below 2.0, FeO slightly above 8.0,
    // since the ratio used 1.1114 and the split uses 1.11114.
    const double fe2o3 = s.feotot * s.fe3ratio * 1.11114, feo = (1 - s.fe3ratio) * s.feotot;
    EXPECT_LT(fe2o3, 2.0);
    EXPECT_GT(fe2o3, 1.999);
    EXPECT_GT(feo, 8.0);
    EXPECT_LT(feo, 8.001);
    const double fe3perfe2 = (2 * fe2o3 / 159.7) / (feo / 71.85);
    EXPECT_NEAR(s.catprop[Fe2O3] / s.catprop[FeO], fe3perfe2, 1e-12);
    // Mole per cent belongs to the record's own iron whatever the ratio.
    const double before = s.molpct[Fe2O3];
    s.fe3ratio = 0.8;
    calcmodel(s);
    EXPECT_EQ(s.molpct[Fe2O3], before);
    EXPECT_EQ(s.totalwt, 100.0 + 0.0 * s.totalwt) << "the basalt sums to 100";
}

TEST(Calcmodel, OffsetsDifferOnlyByTheBuffers) {
    ModelState s = record(basalt, 10, 1473);
    calcmodel(s);
    const double gap = s.delqfm - s.delnno;
    double previous = s.logfo2;
    for (double r : {0.005, 0.01, 0.02, 0.03, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 0.8}) {
        s.fe3ratio = r;
        calcmodel(s);
        EXPECT_NEAR(s.delqfm - s.delnno, gap, 1e-12);
        EXPECT_EQ(s.delcco, s.logfo2 - s.cco);
        if (r > 0.005) {
            EXPECT_GT(s.logfo2, previous) << "more ferric iron, more oxidised: " << r;
        }
        previous = s.logfo2;
    }
}

TEST(Calcmodel, BasaltNearTheQfmBuffer) {
    // A MORB-like melt with Fe3+/FeTot about 0.18 sits within a few log units of QFM.
    ModelState s = record(basalt, 10, 1473);
    calcmodel(s);
    EXPECT_TRUE(std::isfinite(s.logfo2));
    EXPECT_GT(s.delqfm, -3);
    EXPECT_LT(s.delqfm, 3);
    EXPECT_EQ(s.RT, static_cast<double>(1473 * 0.0083143L));
    EXPECT_EQ(s.emcount, 12);
}

TEST(Calcmodel, EdgesOfPressureAndIron) {
    {
        ModelState s = record(basalt, 0, 1473);  // ln P of zero
        calcmodel(s);
        EXPECT_EQ(s.cco, -INFINITY);
        EXPECT_EQ(s.delcco, INFINITY);
        EXPECT_TRUE(std::isfinite(s.logfo2));
        EXPECT_TRUE(std::isfinite(s.delqfm));
    }
    {
        ModelState s = record(basalt, -1, 1473);  // square root and log of negatives
        calcmodel(s);
        for (double v : {s.logfo2, s.delqfm, s.delnno, s.delcco}) EXPECT_TRUE(std::isnan(v));
    }
    {
        // No FeO: the own ratio is 1, no faL, an infinite fO2.
        ModelState s = record({{SiO2, 60}, {Al2O3, 15}, {Fe2O3, 5}, {MgO, 10}, {CaO, 10}}, 10, 1473);
        EXPECT_EQ(s.fe3ratio, 1);
        calcmodel(s);
        EXPECT_EQ(s.logfo2, INFINITY);
        EXPECT_EQ(s.delqfm, INFINITY);
        s.fe3ratio = 0.8;
        calcmodel(s);
        EXPECT_TRUE(std::isfinite(s.logfo2));
    }
}

}  // namespace
