#include "model/targetsolver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/testmelts.h"

namespace {

using namespace quorvex;

// Two records of examples/worked_example.txt and rows of their report
// (examples/worked_example_o.txt): a target at a printed value is met at that
// row's ratio, with the O value printed beside it; a target at the record's own
// log fO2 gives back its own iron, as the report's composition block prints it.
// The printed values carry three decimals (two for the O value), which fixes
// the ratio to within some 1e-4 where the curve is this steep.
TEST(Targetsolver, MeetsTheTargetsTheReportPrints) {
    struct Row {
        double ratio, logfo2, qfm, nno, cco, ovalue;
    };
    const struct {
        Melt melt;
        double ownlogfo2, feo, fe2o3;  // the composition block's
        std::vector<Row> rows;         // of the table
    } records[] = {
        {makemelt("MORB glass 1", 5, 1250,
                  OxideValues{50.2, 1.6, 14.9, 0, 1.5, 8.1, 0, 7.7, 11.4, 2.7, 0.16, 0.3}),
         -7.109, 8.22, 1.52,
         {{0.010, -11.995, -4.452, -4.829, -2.578, 0.04},
          {0.100, -7.817, -0.274, -0.652, 1.599, 0.43},
          {0.300, -5.452, 2.091, 1.713, 3.964, 1.29},
          {0.800, -1.549, 5.994, 5.617, 7.868, 3.45}}},
        {makemelt("andesite A", 10, 1100,
                  OxideValues{58.0, 0.9, 17.0, 0, 2.0, 5.0, 0, 3.5, 7.0, 3.5, 1.5, 1.0}),
         -6.624, 5.03, 2.01,
         {{0.050, -9.926, -1.026, -1.004, 0.195, 0.15},
          {0.200, -7.246, 1.654, 1.677, 2.875, 0.62},
          {0.500, -4.888, 4.012, 4.035, 5.233, 1.54}}},
    };
    for (const auto& record : records) {
        const Melt& melt = record.melt;
        for (const Row& row : record.rows) {
            const Target targets[] = {{TargetKind::logfo2, row.logfo2}, {TargetKind::qfm, row.qfm},
                                      {TargetKind::nno, row.nno}, {TargetKind::cco, row.cco}};
            for (const Target& t : targets) {
                const TargetSolution s = solvetarget(melt, t);
                ASSERT_EQ(s.roots.size(), 1u) << melt.title << " meets " << t.value << " once";
                EXPECT_NEAR(s.roots.front().ratio, row.ratio, 2e-4) << melt.title << " " << t.value;
                EXPECT_NEAR(static_cast<double>(s.roots.front().ovalue), row.ovalue, 0.006) << melt.title;
            }
        }
        const TargetSolution own = solvetarget(melt, {TargetKind::logfo2, record.ownlogfo2});
        ASSERT_EQ(own.roots.size(), 1u) << melt.title;
        EXPECT_NEAR(own.roots.front().ratio, melt.ownratio, 2e-4) << melt.title;
        EXPECT_NEAR(own.roots.front().feo, record.feo, 0.008) << melt.title;
        EXPECT_NEAR(own.roots.front().fe2o3, record.fe2o3, 0.008) << melt.title;
    }
}

TEST(Targetsolver, SolvedRatioMeetsTheTarget) {
    const Melt melt = testmelt(basalt, 5, 1423);
    for (const Target t : {Target{TargetKind::qfm, 0.5}, Target{TargetKind::nno, -1}, Target{TargetKind::cco, 0},
                           Target{TargetKind::logfo2, -8.2}, Target{TargetKind::qfm, -3.25}}) {
        const TargetSolution s = solvetarget(melt, t);
        ASSERT_TRUE(s.found()) << t.value;
        const Result& root = s.roots.front();
        const Result check = evaluate(melt, root.ratio);
        EXPECT_NEAR(targetquantity(melt, check, t), t.value, 1e-6);
        EXPECT_EQ(check.logfo2, root.logfo2);
        EXPECT_GE(root.ratio, lowestratio);
        EXPECT_LE(root.ratio, highestratio);
    }
}

TEST(Targetsolver, NamedBuffersAreOffsetsFromTheirOwnLogFo2) {
    const Melt melt = testmelt(basalt, 5, 1423);
    const Result at = evaluate(melt, 0.2);
    for (Buffer b : {Buffer::frostiw, Buffer::frostqfm, Buffer::oneillqfm, Buffer::frostmh}) {
        // The buffers at the melt's 1150 °C + 273.15 and 5 kbar, as published.
        const double level = bufferlogfo2(b, 1423.15, 5000);
        const Target t{TargetKind::buffer, at.logfo2 - level, b};
        const TargetSolution s = solvetarget(melt, t);
        if (!s.found()) {
            // IW lies far below this basalt: out of reach, with the span to say so.
            EXPECT_EQ(b, Buffer::frostiw);
            continue;
        }
        ASSERT_EQ(s.roots.size(), 1u);
        EXPECT_NEAR(s.roots.front().ratio, 0.2, 1e-6);
    }
}

// A melt at 926.85 °C (1200 K) and 1 bar brought onto each named buffer: the
// root's log fO2 is the buffer's published value there (PetroBuffer,
// tests/buffers_test.py, T in K).
TEST(Targetsolver, MeetsNamedBuffersAtTheirPublishedLevels) {
    const Melt melt = testmelt(basalt, 0.001, 926.85 + celsiustokelvin);
    const struct {
        Buffer buffer;
        double published;
    } cases[] = {{Buffer::frostqfm, -12.178583}, {Buffer::frostnno, -11.415},   {Buffer::frostmh, -6.8591667},
                 {Buffer::frostwm, -14.327167},  {Buffer::frostqif, -17.108667}};
    for (const auto& c : cases) {
        const TargetSolution s = solvetarget(melt, {TargetKind::buffer, 0, c.buffer});
        ASSERT_EQ(s.roots.size(), 1u) << c.published;
        EXPECT_NEAR(s.roots.front().logfo2, c.published, 1e-5);
    }
}

TEST(Targetsolver, GivesTheReachableSpanWhenTheTargetCannotBeMet) {
    const Melt melt = testmelt(basalt, 5, 1423);
    const Result lo = evaluate(melt, lowestratio), hi = evaluate(melt, highestratio);
    struct Case {
        Target target;
        double lowest, highest;
    } cases[] = {
        {{TargetKind::qfm, 40}, lo.delqfm, hi.delqfm},
        {{TargetKind::logfo2, -60}, lo.logfo2, hi.logfo2},
        // Far beyond the span the target must not swamp it.
        {{TargetKind::logfo2, 1e20}, lo.logfo2, hi.logfo2},
        {{TargetKind::logfo2, 1e17}, lo.logfo2, hi.logfo2},
    };
    for (const Case& c : cases) {
        const TargetSolution s = solvetarget(melt, c.target);
        EXPECT_EQ(s.outcome, TargetSolution::Outcome::outofreach) << c.target.value;
        EXPECT_EQ(s.lowest, c.lowest) << c.target.value;
        EXPECT_EQ(s.highest, c.highest) << c.target.value;
    }

    EXPECT_EQ(solvetarget(testmelt(basalt, -1, 1423), {TargetKind::qfm, 0}).outcome,
              TargetSolution::Outcome::notfinite);
    // A melt of nothing: every value not a number.
    EXPECT_FALSE(solvetarget(testmelt({}, 5, 1423), {TargetKind::nno, 0}).found());
}

}  // namespace
