// The validation's range: each of its four conditions alone takes a melt out
// of it, and its bounds are inclusive.
#include "model/inrange.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/diagnostics.h"
#include "tests/testmelts.h"

namespace {

using namespace quorvex;

// A wet rhyolite near a turn of its curve, all its end-members positive.
Melt wetrhyolite() {
    return testmelt({{SiO2, 72.5}, {TiO2, 0.07}, {Al2O3, 12.3}, {Fe2O3, 0.4}, {FeO, 0.55}, {MnO, 0.03}, {MgO, 0.03},
                     {CaO, 0.45}, {Na2O, 3.7}, {K2O, 4.7}, {H2O, 5.5}},
                    2, 760 + celsiustokelvin);
}

TEST(InRange, EachConditionAlone) {
    const struct {
        const char* name;
        std::function<Melt()> melt;
        bool inrange;
    } cases[] = {
        {"a basalt", [] { return testmelt(basalt, 5, 1473); }, true},
        {"P2O5 at 1 wt %", [] { Melt m = testmelt(basalt, 5, 1473); m.minorwt[P2O5] = 1; return m; }, true},
        {"P2O5 above 1 wt %", [] { Melt m = testmelt(basalt, 5, 1473); m.minorwt[P2O5] = 1.01; return m; }, false},
        {"TiO2 at 5 wt %", [] { Melt m = testmelt(basalt, 5, 1473); m.oxidewt[TiO2] = 5; return m; }, true},
        {"TiO2 above 5 wt %", [] { Melt m = testmelt(basalt, 5, 1473); m.oxidewt[TiO2] = 5.01; return m; }, false},
        {"a peralkaline melt (slL < 0)",
         [] {
             return testmelt({{SiO2, 70}, {Al2O3, 8}, {FeO, 4}, {Fe2O3, 1}, {CaO, 1}, {Na2O, 8}, {K2O, 5}}, 1, 1273);
         },
         false},
        {"a wet rhyolite whose log fO2 turns", wetrhyolite, false},
    };
    for (const auto& c : cases) {
        const Melt melt = c.melt();
        EXPECT_EQ(inrange(melt, evaluaterecord(melt)), c.inrange) << c.name;
    }
}

}  // namespace
