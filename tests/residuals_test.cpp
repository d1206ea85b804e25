#include <gtest/gtest.h>

#include <cmath>

#include "model/crosschecks.h"
#include "model/residuals.h"
#include "run/meltsource.h"

namespace {

using namespace quorvex;

TEST(Residuals, TallyGivesMeanSampleSdAndRmseOverFiniteValues) {
    ResidualTally t;
    for (double r : {1.0, double(NAN), -1.0, double(INFINITY), 2.0}) t.add(r);
    const ResidualStats s = t.stats();
    EXPECT_EQ(s.n, 3);
    EXPECT_DOUBLE_EQ(s.mean, 2.0 / 3);
    EXPECT_NEAR(s.sd, std::sqrt(42.0 / 18), 1e-15);  // deviations 1/3, -5/3, 4/3 over n - 1
    EXPECT_NEAR(s.rmse, std::sqrt(2.0), 1e-15);

    ResidualTally one;
    one.add(-0.5);
    EXPECT_EQ(one.stats().n, 1);
    EXPECT_TRUE(std::isnan(one.stats().sd));
    EXPECT_DOUBLE_EQ(one.stats().rmse, 0.5);
    EXPECT_EQ(ResidualTally().stats().n, 0);
    EXPECT_TRUE(std::isnan(ResidualTally().stats().mean));
}

RecordValues basalt(double measured, std::optional<Buffer> from = {}) {
    RecordValues v;
    v.title = "basalt";
    v.P = 0.001;
    v.celsius = 1200;
    const double wt[] = {50.0, 1.5, 15.0, 0, 2.0, 8.0, 0.2, 7.5, 11.3, 2.7, 0.5, 0};
    for (int k = 1; k <= oxidecount; ++k) v.wt[k] = wt[k - 1];
    v.measured = measured;
    v.measuredfrom = from;
    return v;
}

TEST(Residuals, NoneWithoutAMeasurementOrWithoutFerricIron) {
    for (double r : residuals(meltof(basalt(NAN)), -8)) EXPECT_TRUE(std::isnan(r));
    RecordValues ferricfree = basalt(-8);
    ferricfree.wt[Fe2O3] = 0;
    for (double r : residuals(meltof(ferricfree), -8)) EXPECT_TRUE(std::isnan(r));
}

TEST(Residuals, EachModelAtTheMeltsOwnRatioAgainstTheMeasurement) {
    const Melt melt = meltof(basalt(-8.25));
    const PerModel r = residuals(melt, -7.5);
    EXPECT_DOUBLE_EQ(r[0], 0.75);
    for (std::size_t i = 0; i < empiricalmodels().size(); ++i)
        EXPECT_DOUBLE_EQ(r[i + 1], empiricalmodels()[i].logfo2(melt, melt.ownratio) + 8.25) << i;
}

TEST(Residuals, AnOffsetFromABufferIsTakenAtTheMeltsPressureAndTemperature) {
    const Melt melt = meltof(basalt(-1.5, Buffer::frostiw));
    // Frost (1991) IW at 1473.15 K and 1 bar, minus 1.5.
    EXPECT_NEAR(melt.measuredlogfo2, -27489 / 1473.15 + 6.702 - 1.5, 1e-12);
}

}  // namespace
