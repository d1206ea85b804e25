#include "model/targetsolver.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/testmelts.h"

namespace {

using namespace quorvex;

TEST(Targetsolver, RecoversEveryTableRatio) {
    for (double P : {1.0, 10.0}) {
        const Melt melt = testmelt(basalt, P, 1473);
        for (double r : tableratios) {
            const Result at = evaluate(melt, r);
            const Target targets[] = {{TargetKind::logfo2, at.logfo2}, {TargetKind::qfm, at.delqfm},
                                      {TargetKind::nno, at.delnno}, {TargetKind::cco, at.delcco}};
            for (const Target& t : targets) {
                const TargetSolution s = solvetarget(melt, t);
                ASSERT_TRUE(s.found()) << r;
                ASSERT_EQ(s.roots.size(), 1u) << "a basalt meets a target once";
                const Result& a = s.roots.front();
                EXPECT_NEAR(a.ratio, r, 1e-6);
                EXPECT_NEAR(a.logfo2, at.logfo2, 1e-6);
                EXPECT_NEAR(static_cast<double>(a.ovalue), melt.feotot * r / 2.22228, 1e-6);
                EXPECT_NEAR(a.feo, (1 - r) * melt.feotot, 1e-5);
                EXPECT_NEAR(a.fe2o3, melt.feotot * r * 1.11114, 1e-5);
            }
        }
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
        EXPECT_EQ(targetquantity(melt, at, t), at.logfo2 - level);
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
