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

#include "model/crosschecks.h"
#include "tests/testmelts.h"

namespace {

using namespace quorvex;
namespace q = drawnquantity;

MonteCarlo noiseless(long draws) {
    MonteCarlo settings;
    settings.draws = draws;
    settings.oxides = settings.fe3 = settings.P = settings.T = Deviation{0, false};
    return settings;
}

// Every spread, from the inputs and with the models' error; a target's only with one.
std::vector<const Spread*> quantities(const Spreads& s) {
    std::vector<const Spread*> list;
    for (std::size_t k = 0; k < q::count; ++k)
        if (s.targeted || !giventarget(k)) list.insert(list.end(), {&s.inputs[k], &s.total[k]});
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
    MonteCarlo settings = noiseless(40);
    settings.modelsd.fill(0);
    const Spreads s = montecarlo(melt, evaluate(melt, melt.ownratio), settings, &target, &solution);
    EXPECT_EQ(s.draws, 40);
    EXPECT_EQ(s.clipped, 0);
    ASSERT_TRUE(s.targeted);
    for (const Spread* q : quantities(s)) {
        EXPECT_EQ(q->count, 40);
        for (double v : {q->mean, q->p16, q->p50, q->p84}) EXPECT_EQ(v, q->nominal);
        EXPECT_EQ(q->sd, 0);
    }
    EXPECT_EQ(s.inputs[q::targetratio].nominal, solution.roots.front().ratio);
    const EmpiricalModel& kc = empiricalmodels()[0];
    EXPECT_EQ(s.total[q::empiricalratio].nominal, kc.ratio(melt, targetlogfo2(melt, target)));
    EXPECT_EQ(s.total[q::empiricallogfo2].nominal, kc.logfo2(melt, melt.ownratio));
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
    EXPECT_NEAR((s.inputs[q::logfo2].p84 - s.inputs[q::logfo2].p16) / 2, slope * 0.005, 0.05 * slope * 0.005);
    EXPECT_EQ(s.clipped, 0);
}

// Each model's error alone: every log fO2 it gives, and the offsets from the
// buffers, spread as a normal deviate of that model's sd, while the spreads
// of the inputs alone stay at 0 and the O value, a matter of composition,
// does not move. Each model draws its own deviate: one taken for all, or an
// sd given to the wrong model, fails this.
TEST(MonteCarlo, EachModelsErrorSpreadsItsLogFo2ByItsSd) {
    const Melt melt = testmelt(basalt, 5, 1473);
    MonteCarlo settings = noiseless(20000);
    settings.seed = 7;
    settings.modelsd = {0.6, 0.2, 0.35, 0.9};
    const Spreads s = montecarlo(melt, evaluate(melt, melt.ownratio), settings);
    const struct {
        std::size_t quantity;
        double sd;
    } cases[] = {
        {q::logfo2, 0.6},  {q::delqfm, 0.6}, {q::delnno, 0.6}, {q::delcco, 0.6},
        {q::ovalue, 0},    {q::empiricallogfo2, 0.2}, {q::empiricallogfo2 + 1, 0.35},
        {q::empiricallogfo2 + 2, 0.9},
    };
    for (const auto& c : cases) {
        const Spread &in = s.inputs[c.quantity], &all = s.total[c.quantity];
        EXPECT_EQ(in.sd, 0) << c.quantity;
        EXPECT_EQ(all.nominal, in.nominal) << c.quantity;
        EXPECT_NEAR((all.p84 - all.p16) / 2, c.sd, 0.03 * c.sd) << c.quantity;
        EXPECT_NEAR(all.sd, c.sd, 0.03 * c.sd) << c.quantity;
        EXPECT_NEAR(all.p50, all.nominal, 0.03 * c.sd) << "no bias, " << c.quantity;
    }
    // One model's error raises all of its quantities together.
    std::vector<DrawOutcome> outcomes;
    settings.draws = 50;
    montecarlo(melt, evaluate(melt, melt.ownratio), settings, nullptr, nullptr, &outcomes);
    for (const DrawOutcome& o : outcomes) {
        EXPECT_NE(o.draw.modelerror[0], o.draw.modelerror[1]);
        for (std::size_t k : {q::logfo2, q::delqfm, q::delnno, q::delcco})
            EXPECT_NEAR(o.total[k] - o.inputs[k], o.draw.modelerror[0], 1e-12);
    }
}

// A model's error moves the ratio that meets a target by the error over the
// curve's slope there: for an sd small enough for the curve to be straight,
// the ratio spreads as sd / slope. The thermodynamic model's curve is solved
// again at each drawn level; the empirical models' in closed form.
TEST(MonteCarlo, ModelErrorSpreadsTheTargetRatioByItsSdOverTheSlope) {
    const Melt melt = testmelt(basalt, 5, 1473);
    const Target target{TargetKind::qfm, 0.5};
    const TargetSolution solution = solvetarget(melt, target);
    ASSERT_EQ(solution.roots.size(), 1u);
    // 5,000 draws give the half-width to some 1.5 %; each draw solves twice.
    MonteCarlo settings = noiseless(5000);
    settings.modelsd = {0.1, 0.1, 0.05, 0.1};
    const Spreads s = montecarlo(melt, evaluate(melt, melt.ownratio), settings, &target, &solution);
    const double h = 1e-5;
    const auto slopeat = [h](const std::function<double(double)>& logfo2, double ratio) {
        return (logfo2(ratio + h) - logfo2(ratio - h)) / (2 * h);
    };
    const double root = solution.roots.front().ratio;
    const double thermo = 0.1 / slopeat([&](double r) { return evaluate(melt, r).logfo2; }, root);
    const Spread& ratio = s.total[q::targetratio];
    EXPECT_EQ(ratio.count, 5000);
    EXPECT_EQ(s.inputs[q::targetratio].sd, 0);
    EXPECT_NEAR((ratio.p84 - ratio.p16) / 2, thermo, 0.05 * thermo);
    for (std::size_t i = 0; i < empiricalcount; ++i) {
        const EmpiricalModel& m = empiricalmodels()[i];
        const double at = m.ratio(melt, targetlogfo2(melt, target));
        const double expected = settings.modelsd[i + 1] / slopeat([&](double r) { return m.logfo2(melt, r); }, at);
        const Spread& mratio = s.total[q::empiricalratio + i];
        EXPECT_EQ(mratio.nominal, at) << m.name;
        EXPECT_NEAR((mratio.p84 - mratio.p16) / 2, expected, 0.05 * expected) << m.name;
    }
    // Draw by draw, each model's curve raised by its error meets the target at the ratio given.
    std::vector<DrawOutcome> outcomes;
    settings.draws = 20;
    montecarlo(melt, evaluate(melt, melt.ownratio), settings, &target, &solution, &outcomes);
    for (const DrawOutcome& o : outcomes) {
        const double at = o.total[q::targetratio];
        EXPECT_NEAR(evaluate(melt, at).delqfm + o.draw.modelerror[0], target.value, 1e-9);
        for (std::size_t i = 0; i < empiricalcount; ++i)
            EXPECT_NEAR(empiricalmodels()[i].logfo2(melt, o.total[q::empiricalratio + i]) +
                            o.draw.modelerror[i + 1],
                        targetlogfo2(melt, target), 1e-9);
    }
}

// The models' errors are drawn after the inputs from each draw's own stream:
// the spreads of the inputs are the same bits whatever the models' errors,
// and with no model error those with it are the inputs' to the bit.
TEST(MonteCarlo, ModelErrorsLeaveTheInputsDrawsAsTheyAre) {
    const Melt melt = testmelt(basalt, 5, 1473);
    const Target target{TargetKind::logfo2, -8};
    const TargetSolution solution = solvetarget(melt, target);
    MonteCarlo settings;
    settings.draws = 40;
    settings.seed = 3;
    const auto spreads = [&] { return montecarlo(melt, evaluate(melt, melt.ownratio), settings, &target, &solution); };
    const Spreads withmodels = spreads();
    settings.modelsd.fill(0);
    const Spreads without = spreads();
    for (std::size_t k = 0; k < q::count; ++k) {
        for (auto field : {&Spread::nominal, &Spread::mean, &Spread::sd, &Spread::p16, &Spread::p50, &Spread::p84}) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(withmodels.inputs[k].*field),
                      std::bit_cast<std::uint64_t>(without.inputs[k].*field)) << k;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(without.total[k].*field),
                      std::bit_cast<std::uint64_t>(without.inputs[k].*field)) << k;
        }
        if (k != q::ovalue) EXPECT_GT(withmodels.total[k].sd, withmodels.inputs[k].sd) << k;
    }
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
