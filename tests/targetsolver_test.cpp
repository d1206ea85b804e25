#include <gtest/gtest.h>

#include <cmath>

#include "model/calcmodel.h"
#include "tests/testmelts.h"
#include "model/targetsolver.h"
#include "run/runfile.h"

namespace {

TEST(Targetsolver, RecoversEveryTableRatio) {
    for (double P : {1.0, 10.0}) {
        const ModelState melt = record(basalt, P, 1473);
        for (double r : tableratios) {
            ModelState at = melt;
            at.fe3ratio = r;
            calcmodel(at);
            const Target targets[] = {{TargetKind::logfo2, at.logfo2}, {TargetKind::qfm, at.delqfm},
                                      {TargetKind::nno, at.delnno}, {TargetKind::cco, at.delcco}};
            for (const Target& t : targets) {
                const TargetAnswer a = solvetarget(melt, t);
                ASSERT_TRUE(a.found) << r << " " << a.message;
                EXPECT_NEAR(a.ratio, r, 1e-6) << describetarget(t);
                EXPECT_NEAR(a.logfo2, at.logfo2, 1e-6);
                EXPECT_NEAR(a.ovalue, melt.feotot * r / 2.22228, 1e-6);
                EXPECT_NEAR(a.feo, (1 - r) * melt.feotot, 1e-5);
                EXPECT_NEAR(a.fe2o3, melt.feotot * r * 1.11114, 1e-5);
            }
        }
    }
}

TEST(Targetsolver, SolvedRatioMeetsTheTarget) {
    const ModelState melt = record(basalt, 5, 1423);
    for (const Target t : {Target{TargetKind::qfm, 0.5}, Target{TargetKind::nno, -1}, Target{TargetKind::cco, 0},
                           Target{TargetKind::logfo2, -8.2}, Target{TargetKind::qfm, -3.25}}) {
        const TargetAnswer a = solvetarget(melt, t);
        ASSERT_TRUE(a.found) << describetarget(t) << ": " << a.message;
        ModelState check = melt;
        check.fe3ratio = a.ratio;
        calcmodel(check);
        const double reached = t.kind == TargetKind::qfm   ? check.delqfm
                               : t.kind == TargetKind::nno ? check.delnno
                               : t.kind == TargetKind::cco ? check.delcco
                                                           : check.logfo2;
        EXPECT_NEAR(reached, t.value, 1e-6) << describetarget(t);
        EXPECT_EQ(check.logfo2, a.logfo2);
        EXPECT_GE(a.ratio, lowestratio);
        EXPECT_LE(a.ratio, highestratio);
    }
}

TEST(Targetsolver, SaysWhenTheTargetCannotBeMet) {
    const ModelState melt = record(basalt, 5, 1423);
    const TargetAnswer far = solvetarget(melt, {TargetKind::qfm, 40});
    EXPECT_FALSE(far.found);
    EXPECT_NE(far.message.find("QFM+40 is out of reach"), std::string::npos) << far.message;
    EXPECT_NE(far.message.find("this melt spans QFM-"), std::string::npos) << far.message;

    const TargetAnswer low = solvetarget(melt, {TargetKind::logfo2, -60});
    EXPECT_FALSE(low.found);
    EXPECT_NE(low.message.find("log fO2 = -60 is out of reach"), std::string::npos) << low.message;

    const TargetAnswer nan = solvetarget(record(basalt, -1, 1423), {TargetKind::qfm, 0});
    EXPECT_FALSE(nan.found);
    EXPECT_NE(nan.message.find("no finite log fO2"), std::string::npos) << nan.message;

    ModelState zero = record({}, 5, 1423);  // a melt of nothing: every value not a number
    EXPECT_FALSE(solvetarget(zero, {TargetKind::nno, 0}).found);
}

TEST(Targetsolver, ParsesTheTargetForms) {
    struct Case {
        std::string text;
        bool ok;
        TargetKind kind;
        double value;
    } cases[] = {
        {"qfm+0.5", true, TargetKind::qfm, 0.5},   {"nno-1", true, TargetKind::nno, -1},
        {"cco+0", true, TargetKind::cco, 0},       {"QFM-2.25", true, TargetKind::qfm, -2.25},
        {"logfo2=-8.2", true, TargetKind::logfo2, -8.2}, {"LogfO2=-10", true, TargetKind::logfo2, -10},
        {"qfm", false, {}, 0},                     {"qfm0.5", false, {}, 0},
        {"qfm+x", false, {}, 0},                   {"hm+1", false, {}, 0},
        {"logfo2=", false, {}, 0},                 {"logfo2=nan", false, {}, 0},
        {"qfm+0.5 ", false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto t = parsetarget(c.text);
        ASSERT_EQ(t.has_value(), c.ok) << c.text;
        if (!t) continue;
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->value, c.value) << c.text;
    }
    EXPECT_EQ(describetarget({TargetKind::nno, -1}), "NNO-1");
    EXPECT_EQ(describetarget({TargetKind::logfo2, -8.2}), "log fO2 = -8.2");
}

}  // namespace
