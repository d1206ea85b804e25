// Drawing a record within its uncertainties: noise-free draws give the value
// without noise, the same seed gives the same numbers on any number of
// threads, a spread follows the model's slope, and clipping is counted.
#include "model/montecarlo.h"

#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/testmelts.h"

namespace {

using namespace quorvex;

MonteCarlo noiseless(long draws) {
    MonteCarlo settings;
    settings.draws = draws;
    settings.oxides = settings.fe3 = settings.P = settings.T = Deviation{0, false};
    return settings;
}

std::vector<const Spread*> quantities(const Spreads& s) {
    std::vector<const Spread*> list{&s.logfo2, &s.delqfm, &s.delnno, &s.delcco, &s.ovalue};
    if (s.targetratio) list.push_back(&*s.targetratio);
    return list;
}

// Every number of two spreads, to the bit.
bool samebits(const Spreads& a, const Spreads& b) {
    const auto qa = quantities(a), qb = quantities(b);
    if (qa.size() != qb.size() || a.draws != b.draws || a.clipped != b.clipped) return false;
    for (std::size_t i = 0; i < qa.size(); ++i)
        for (auto field : {&Spread::nominal, &Spread::mean, &Spread::sd, &Spread::p16, &Spread::p50, &Spread::p84})
            if (std::bit_cast<std::uint64_t>(qa[i]->*field) != std::bit_cast<std::uint64_t>(qb[i]->*field)) return false;
    return true;
}

TEST(MonteCarlo, WithoutUncertaintyEveryPercentileIsTheValueWithoutNoise) {
    const Melt melt = testmelt(basalt, 5, 1473);
    const Target target{TargetKind::qfm, 0.5};
    const TargetSolution solution = solvetarget(melt, target);
    ASSERT_FALSE(solution.roots.empty()) << "the basalt meets QFM+0.5 at no ratio";
    const Spreads s = montecarlo(melt, evaluate(melt, melt.ownratio), noiseless(40), &target, &solution);
    EXPECT_EQ(s.draws, 40);
    EXPECT_EQ(s.clipped, 0);
    ASSERT_TRUE(s.targetratio);
    for (const Spread* q : quantities(s)) {
        EXPECT_EQ(q->count, 40);
        for (double v : {q->mean, q->p16, q->p50, q->p84}) EXPECT_EQ(v, q->nominal);
        EXPECT_EQ(q->sd, 0);
    }
    EXPECT_EQ(s.targetratio->nominal, solution.roots.front().ratio);
}

TEST(MonteCarlo, TheSameSeedGivesTheSameNumbersOnAnyNumberOfThreads) {
    const Melt melt = testmelt(basalt, 5, 1473);
    const Target target{TargetKind::nno, -1};
    const TargetSolution solution = solvetarget(melt, target);
    MonteCarlo settings;
    settings.draws = 64;
    settings.seed = 12345;
    const auto spreads = [&](int threads) {
        tbb::task_arena arena(threads);
        return arena.execute([&] { return montecarlo(melt, evaluate(melt, melt.ownratio), settings, &target, &solution); });
    };
    const Spreads one = spreads(1);
    EXPECT_TRUE(samebits(one, spreads(2)));
    EXPECT_TRUE(samebits(one, spreads(1))) << "and on every run";
    settings.seed = 12346;
    EXPECT_FALSE(samebits(one, spreads(1))) << "another seed, other draws";
}

// Each record and each draw has noise of its own: a file holding one melt
// twice must not give its two records the same spread.
TEST(MonteCarlo, EveryRecordAndDrawIsDrawnApart) {
    Melt first = testmelt(basalt, 5, 1473), second = first;
    first.origin.record = 1;
    second.origin.record = 2;
    MonteCarlo settings;
    settings.draws = 20;
    settings.seed = 1;
    const Result nominal = evaluate(first, first.ownratio);
    EXPECT_FALSE(samebits(montecarlo(first, nominal, settings), montecarlo(second, nominal, settings)));
    const auto oxides = [&](long record, long draw) { return drawmelt(first, settings, record, draw).melt.oxidewt; };
    EXPECT_NE(oxides(7, 3), oxides(8, 3)) << "another record";
    EXPECT_NE(oxides(7, 3), oxides(7, 4)) << "another draw";
}

// What one quantity's draws show: their offsets from the value without noise.
struct Offsets {
    std::vector<double> values;
    double mean() const { return spreadof(0, values).mean; }
    double sd() const { return spreadof(0, values).sd; }
    double halfwidth() const {
        const Spread s = spreadof(0, values);
        return (s.p84 - s.p16) / 2;
    }
    // The share of the draws within k standard deviations of the mean.
    double within(double k) const {
        const double m = mean(), bound = k * sd();
        return static_cast<double>(std::count_if(values.begin(), values.end(),
                                                 [&](double v) { return std::abs(v - m) <= bound; })) /
               static_cast<double>(values.size());
    }
};

// Drawn alone, T, P and an oxide each spread as a normal deviate of the
// deviation given: unbiased, of the right width, and of a normal's shape
// (68.3 % within one sd, 95.4 % within two). A deviate made of one uniform,
// or a deviation taken as a variance, fails these.
TEST(MonteCarlo, EachQuantityIsDrawnNormallyWithItsDeviation) {
    const long draws = 20000;
    const Melt melt = testmelt(basalt, 5, 1473);
    // MgO seen against SiO2, which is not drawn: renormalising scales both alike.
    const auto drawnmgo = [&](const Draw& d) {
        return d.melt.oxidewt[MgO] / d.melt.oxidewt[SiO2] * melt.oxidewt[SiO2] - melt.oxidewt[MgO];
    };
    const struct {
        const char* quantity;
        std::function<void(Melt&)> uncertain;
        std::function<double(const Draw&)> offset;
        double sd;
    } cases[] = {
        {"T 10 degC", [](Melt& m) { m.deviations.T = Deviation{10, false}; },
         [&](const Draw& d) { return d.melt.T - melt.T; }, 10},
        {"P 10 %", [](Melt& m) { m.deviations.P = Deviation{10, true}; },
         [&](const Draw& d) { return d.melt.P - melt.P; }, 0.1 * melt.P},
        {"MgO 2 %", [](Melt& m) { m.deviations.oxides[MgO] = Deviation{2, true}; }, drawnmgo,
         0.02 * melt.oxidewt[MgO]},
    };
    for (const auto& c : cases) {
        Melt uncertain = melt;
        c.uncertain(uncertain);
        Offsets drawn;
        for (long k = 0; k < draws; ++k) drawn.values.push_back(c.offset(drawmelt(uncertain, noiseless(draws), 1, k)));
        // Of 20,000 draws the mean is sure to sd/140 and the sd to 0.5 %.
        EXPECT_NEAR(drawn.mean(), 0, 0.025 * c.sd) << c.quantity;
        EXPECT_NEAR(drawn.sd(), c.sd, 0.03 * c.sd) << c.quantity;
        EXPECT_NEAR(drawn.halfwidth(), c.sd, 0.03 * c.sd) << c.quantity;
        EXPECT_NEAR(drawn.within(1), 0.683, 0.015) << c.quantity;
        EXPECT_NEAR(drawn.within(2), 0.954, 0.008) << c.quantity;
    }
}

// With only the ratio uncertain, log fO2 spreads as the curve's slope times
// the ratio's deviation, for a deviation small enough for the curve to be straight.
TEST(MonteCarlo, ARatioDeviationSpreadsLogFo2ByTheSlope) {
    const Melt melt = testmelt(basalt, 5, 1473);
    MonteCarlo settings = noiseless(10000);
    settings.fe3 = {0.005, false};
    const Spreads s = montecarlo(melt, evaluate(melt, melt.ownratio), settings);
    const double h = 1e-4;
    const double slope = (evaluate(melt, melt.ownratio + h).logfo2 - evaluate(melt, melt.ownratio - h).logfo2) / (2 * h);
    EXPECT_NEAR((s.logfo2.p84 - s.logfo2.p16) / 2, slope * 0.005, 0.05 * slope * 0.005);
    EXPECT_EQ(s.clipped, 0);
}

TEST(MonteCarlo, ClippedDrawsAreCounted) {
    const Melt melt = testmelt(basalt, 5, 1473);
    MonteCarlo settings = noiseless(200);
    settings.oxides = {2, true};
    EXPECT_EQ(montecarlo(melt, evaluate(melt, melt.ownratio), settings).clipped, 0) << "2 % never reaches 0";
    settings.oxides = {150, true};
    const Spreads wide = montecarlo(melt, evaluate(melt, melt.ownratio), settings);
    // Each of eleven amounts falls below 0 in a fifth of the draws or more.
    EXPECT_GT(wide.clippedfraction(), 0.9);
    EXPECT_LE(wide.clipped, wide.draws);
    // A ratio near 0 with a deviation as large is clipped at 0 about half the time.
    settings = noiseless(400);
    settings.fe3 = {0.5, false};
    const Melt reduced = testmelt({{SiO2, 50}, {FeO, 10}, {MgO, 10}, {Fe2O3, 1e-4}}, 1, 1473);
    const double half = montecarlo(reduced, evaluate(reduced, reduced.ownratio), settings).clippedfraction();
    EXPECT_NEAR(half, 0.5, 0.1);
    // An oxide at 0.5 wt % with a deviation of 0.5 wt % falls below 0 one
    // draw in 6.3 (a normal deviate below -1); nothing else is drawn.
    settings = noiseless(4000);
    Melt trace = testmelt(basalt, 5, 1473);
    trace.oxidewt[K2O] = 0.5;
    trace.deviations.oxides[K2O] = Deviation{0.5, false};
    EXPECT_NEAR(montecarlo(trace, evaluate(trace, trace.ownratio), settings).clippedfraction(), 0.1587, 0.02);
}

TEST(MonteCarlo, SpreadOfValues) {
    const double nan = std::nan("");
    const struct {
        std::vector<double> values;
        double mean, sd, p16, p50, p84;
        long count;
    } cases[] = {
        {{5, 1, 4, 2, 3}, 3, std::sqrt(2.5), 1.64, 3, 4.36, 5},
        {{2, nan, 2}, 2, 0, 2, 2, 2, 2},
        {{7}, 7, 0, 7, 7, 7, 1},
    };
    for (const auto& c : cases) {
        const Spread s = spreadof(0, c.values);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.sd, c.sd);
        EXPECT_DOUBLE_EQ(s.p16, c.p16);
        EXPECT_DOUBLE_EQ(s.p50, c.p50);
        EXPECT_DOUBLE_EQ(s.p84, c.p84);
        EXPECT_EQ(s.count, c.count);
    }
    const Spread none = spreadof(1, {nan});
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(std::isnan(none.mean) && std::isnan(none.p50));
}

}  // namespace
