#include "run/targettext.h"

#include <gtest/gtest.h>

#include "tests/testmelts.h"

namespace {

using namespace quorvex;

TEST(Targettext, ParsesTheTargetForms) {
    struct Case {
        std::string text;
        bool ok;
        TargetKind kind;
        double value;
    } cases[] = {
        {"qfm+0.5", true, TargetKind::qfm, 0.5},   {"nno-1", true, TargetKind::nno, -1},
        {"cco+0", true, TargetKind::cco, 0},       {"QFM-2.25", true, TargetKind::qfm, -2.25},
        {"logfo2=-8.2", true, TargetKind::logfo2, -8.2}, {"LogfO2=-10", true, TargetKind::logfo2, -10},
        {"fmq+1", true, TargetKind::qfm, 1},       {"qfm", true, TargetKind::qfm, 0},
        {"NNO", true, TargetKind::nno, 0},         {"logfo2=+3", true, TargetKind::logfo2, 3},
        {"qfm0.5", false, {}, 0},                  {"qfm+-0.5", false, {}, 0},
        {"logfo2=+-3", false, {}, 0},              {"qfm+x", false, {}, 0},
        {"hm+1", false, {}, 0},                    {"logfo2=", false, {}, 0},
        {"logfo2=nan", false, {}, 0},              {"qfm+inf", false, {}, 0},
        {"qfm+0.5 ", false, {}, 0},                {"qfm+1e999", false, {}, 0},
    };
    for (const Case& c : cases) {
        const auto t = parsetarget(c.text);
        ASSERT_EQ(t.has_value(), c.ok) << c.text;
        if (!t) continue;
        EXPECT_EQ(t->kind, c.kind) << c.text;
        EXPECT_EQ(t->value, c.value) << c.text;
    }
}

TEST(Targettext, ParsesNamedBufferParametrisations) {
    struct Case {
        std::string text;
        bool ok;
        Buffer buffer;
        double value;
        std::string described;
    } cases[] = {
        {"iw-2", true, Buffer::frostiw, -2, "IW-2"},
        {"IW", true, Buffer::frostiw, 0, "IW+0"},
        {"mh+1.5", true, Buffer::frostmh, 1.5, "MH+1.5"},
        {"wm-0.25", true, Buffer::frostwm, -0.25, "WM-0.25"},
        {"qif+0", true, Buffer::frostqif, 0, "QIF+0"},
        {"frostqfm+0.5", true, Buffer::frostqfm, 0.5, "FROSTQFM+0.5"},
        {"frostnno-1", true, Buffer::frostnno, -1, "FROSTNNO-1"},
        {"oneillqfm+1", true, Buffer::oneillqfm, 1, "ONEILLQFM+1"},
        {"iw+-2", false, {}, 0, ""},
        {"iw2", false, {}, 0, ""},
        {"hm+1", false, {}, 0, ""},
        {"frost+1", false, {}, 0, ""},
    };
    for (const Case& c : cases) {
        const auto t = parsetarget(c.text);
        ASSERT_EQ(t.has_value(), c.ok) << c.text;
        if (!t) continue;
        EXPECT_EQ(t->kind, TargetKind::buffer) << c.text;
        EXPECT_EQ(t->buffer, c.buffer) << c.text;
        EXPECT_EQ(t->value, c.value) << c.text;
        EXPECT_EQ(describetarget(*t), c.described) << c.text;
        const auto back = parsetarget(describetarget(*t));
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(back->buffer, c.buffer) << c.text;
    }
}

TEST(Targettext, DescribesWhatParses) {
    EXPECT_EQ(describetarget({TargetKind::nno, -1}), "NNO-1");
    EXPECT_EQ(describetarget({TargetKind::qfm, 0.5}), "QFM+0.5");
    EXPECT_EQ(describetarget({TargetKind::logfo2, -8.2}), "log fO2 = -8.2");
    EXPECT_EQ(describetarget({TargetKind::logfo2, 1e20}), "log fO2 = 1e+20");
    // The value as given, not rounded to six digits.
    EXPECT_EQ(describetarget({TargetKind::qfm, 0.123456789}), "QFM+0.123456789");
    EXPECT_EQ(describetarget({TargetKind::logfo2, -8.2000001}), "log fO2 = -8.2000001");
    // Buffer targets read back as they are described.
    for (const Target t : {Target{TargetKind::qfm, -2.25}, Target{TargetKind::nno, 0}, Target{TargetKind::cco, 1e-3},
                           Target{TargetKind::qfm, 0.123456789}, Target{TargetKind::nno, -1e-300}}) {
        const auto back = parsetarget(describetarget(t));
        ASSERT_TRUE(back) << describetarget(t);
        EXPECT_EQ(back->kind, t.kind);
        EXPECT_EQ(back->value, t.value);
    }
}

TEST(Targettext, MessagesGiveTheSpanToThreeDecimals) {
    TargetSolution far;
    far.outcome = TargetSolution::Outcome::outofreach;
    far.lowest = -16.0123;
    far.highest = 8.0444;
    EXPECT_EQ(targetmessage({TargetKind::logfo2, 1e20}, far),
              "log fO2 = 1e+20 is out of reach: between Fe3+/FeTot 0.001 and 0.999 this melt spans -16.012 to 8.044");
    EXPECT_EQ(targetmessage({TargetKind::qfm, 40}, far),
              "QFM+40 is out of reach: between Fe3+/FeTot 0.001 and 0.999 this melt spans QFM-16.012 to QFM+8.044");

    TargetSolution jumped;
    jumped.outcome = TargetSolution::Outcome::onlyjumps;
    jumped.jumps = {0.47432, 0.5};
    EXPECT_EQ(targetmessage({TargetKind::qfm, 0}, jumped),
              "QFM+0 is met at no ratio between Fe3+/FeTot 0.001 and 0.999: log fO2 jumps across it at Fe3+/FeTot "
              "0.474, 0.500, where the model's speciation changes abruptly");

    TargetSolution none;
    EXPECT_EQ(targetmessage({TargetKind::qfm, 0}, none),
              "the model gives no finite log fO2 for this melt between Fe3+/FeTot 0.001 and 0.999");

    const Melt melt = testmelt(basalt, 5, 1423);
    EXPECT_EQ(targetmessage({TargetKind::qfm, 0}, solvetarget(melt, {TargetKind::qfm, 0})), "");
}

}  // namespace
