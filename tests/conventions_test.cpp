// Every model against the conventions its users meet: a ratio taken to log
// fO2 and back, the same melt given by each way of writing its iron, another
// model or buffer giving another answer, and Frost's QFM on either side of
// the quartz transition.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/buffers.h"
#include "model/crosschecks.h"
#include "model/evaluate.h"
#include "model/iron.h"
#include "model/targetsolver.h"
#include "run/meltsource.h"
#include "run/tablesource.h"
#include "tests/tabletext.h"
#include "table/headers.h"
#include "table/tablerecords.h"
#include "tests/testmelts.h"

namespace {

using namespace quorvex;

// A model both ways: log fO2 at a ratio, and the ratio at a log fO2.
struct Model {
    std::string name;
    std::function<double(const Melt&, double)> logfo2;
    std::function<double(const Melt&, const Target&)> ratio;  // where the model meets the target
};

std::vector<Model> models() {
    std::vector<Model> all{{"V2018", logfo2at, [](const Melt& melt, const Target& target) {
                                const TargetSolution s = solvetarget(melt, target);
                                return s.roots.size() == 1 ? s.roots.front().ratio : NAN;
                            }}};
    for (const EmpiricalModel& m : empiricalmodels())
        all.push_back({std::string(m.name), m.logfo2, [&m](const Melt& melt, const Target& target) {
                           return m.ratio(melt, targetlogfo2(melt, target));
                       }});
    return all;
}

TEST(Conventions, RatioToLogfo2AndBackClosesForEveryModelAndTarget) {
    const Melt melt = testmelt(basalt, 5, 1473);
    for (const Model& model : models())
        for (double ratio : {0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}) {
            const double logfo2 = model.logfo2(melt, ratio);
            const Target absolute{TargetKind::logfo2, logfo2};
            const Target buffer{TargetKind::buffer, logfo2 - bufferlogfo2(Buffer::frostqfm, melt), Buffer::frostqfm};
            EXPECT_NEAR(model.ratio(melt, absolute), ratio, 1e-9) << model.name << " at " << ratio;
            EXPECT_NEAR(model.ratio(melt, buffer), ratio, 1e-9) << model.name << " at " << ratio << ", FROSTQFM";
        }
}

// A model or buffer chosen is the one used: each gives its own answer.
TEST(Conventions, AnotherModelOrBufferGivesAnotherAnswer) {
    const Melt melt = testmelt(basalt, 5, 1473);
    const std::vector<Model> all = models();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT(std::fabs(all[i].logfo2(melt, 0.2) - all[j].logfo2(melt, 0.2)), 1e-3)
                << all[i].name << " and " << all[j].name;
            const Target target{TargetKind::logfo2, -8};
            EXPECT_GT(std::fabs(all[i].ratio(melt, target) - all[j].ratio(melt, target)), 1e-4)
                << all[i].name << " and " << all[j].name;
        }
    const Target targets[] = {{TargetKind::qfm, 0},
                              {TargetKind::nno, 0},
                              {TargetKind::cco, 0},
                              {TargetKind::buffer, 0, Buffer::frostqfm},
                              {TargetKind::buffer, 0, Buffer::oneillqfm},
                              {TargetKind::buffer, 0, Buffer::frostnno}};
    for (std::size_t i = 0; i < std::size(targets); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(std::fabs(targetlogfo2(melt, targets[i]) - targetlogfo2(melt, targets[j])), 1e-3) << i << " " << j;
}

std::string seventeen(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The melt of the one row of a small spreadsheet, as a run makes it.
Melt rowmelt(const std::string& csv) {
    const TableRecords read = recordsof(csv);
    EXPECT_TRUE(read.errors.empty()) << csv << ": " << read.errors.front().text;
    return meltof(recordvalues(read.records.at(0), {}));
}

// One melt, its iron written each way a table or another program writes it,
// computes to the same numbers by every model.
TEST(Conventions, EveryWayOfWritingTheIronGivesTheSameNumbers) {
    const double feo = 8.1, fe2o3 = 1.5;
    const double feot = feototof(feo, fe2o3);
    const double ratio = static_cast<double>(fe2o3 / (feo * ownratiofactor + fe2o3));
    const double perfe2 = ratio / (1 - ratio);
    const std::string rest = "50.2,1.6,14.9,7.7,11.4,2.7,0.16";
    const std::string oxides = "SiO2,TiO2,Al2O3,MgO,CaO,Na2O,K2O";
    const std::string given = "Sample," + oxides + ",FeO,Fe2O3,P_kbar,T_C\nm," + rest + ",8.1,1.5,2,1200\n";
    const struct {
        const char* convention;
        std::string csv;
    } cases[] = {
        {"FeOT + Fe3+/FeTot",
         "Sample," + oxides + ",FeOT,Fe3FeT,P_kbar,T_C\nm," + rest + "," + seventeen(feot) + "," + seventeen(ratio) +
             ",2,1200\n"},
        {"FeOT + Fe3+/Fe2+",
         "Sample," + oxides + ",FeOT,Fe3+/Fe2+,P_kbar,T_C\nm," + rest + "," + seventeen(feot) + "," +
             seventeen(perfe2) + ",2,1200\n"},
        {"Thermobar",
         "Sample_ID_Liq,SiO2_Liq,TiO2_Liq,Al2O3_Liq,MgO_Liq,CaO_Liq,Na2O_Liq,K2O_Liq,FeOt_Liq,Fe3Fet_Liq,P_kbar,T_K\n"
         "m," + rest + "," + seventeen(feot) + "," + seventeen(ratio) + ",2,1473.15\n"},
        {"MagmaPandas, FeO as total iron",
         "name," + oxides + ",FeO,Fe3Fe2,P_bar,T_K\nm," + rest + "," + seventeen(feot) + "," + seventeen(perfe2) +
             ",2000,1473.15\n"},
    };
    const Melt reference = rowmelt(given);
    for (const auto& c : cases) {
        const Melt melt = rowmelt(c.csv);
        EXPECT_NEAR(melt.ownratio, reference.ownratio, 1e-12) << c.convention;
        EXPECT_NEAR(melt.feotot, reference.feotot, 1e-12) << c.convention;
        EXPECT_EQ(melt.P, reference.P) << c.convention;
        EXPECT_EQ(melt.T, reference.T) << c.convention;
        for (const Model& model : models())
            EXPECT_NEAR(model.logfo2(melt, melt.ownratio), model.logfo2(reference, reference.ownratio), 1e-12)
                << c.convention << ", " << model.name;
    }
}

// Frost (1991), Table 1, QFM: alpha quartz below the transition at
// 573 °C + 0.025 °C/bar, beta quartz from it; at 1 bar the transition lies at
// 573.025 °C, between 572.9 and 573.1 °C.
TEST(Conventions, FrostQfmTakesTheQuartzOfEachSideOfTheTransition) {
    const struct {
        double celsius, A, B;  // the row of the quartz stable there; C (P - 1) is 0 at 1 bar
    } sides[] = {{572.9, -26455.3, 10.344}, {573.1, -25096.3, 8.735}};
    for (const auto& side : sides) {
        const double expected = side.A / (side.celsius + 273.15) + side.B;
        // Through a target: FROSTQFM+0 stands for the buffer's log fO2.
        const Melt melt = testmelt(basalt, 0.001, side.celsius + celsiustokelvin);
        EXPECT_NEAR(targetlogfo2(melt, {TargetKind::buffer, 0, Buffer::frostqfm}), expected, 1e-9) << side.celsius;
        // Through a measurement given as the offset from it.
        const Melt measured = rowmelt("SiO2,FeO,Fe2O3,MgO,P_bar,T_C,dFROSTQFM\n50,8,2,7.5,1," +
                                      seventeen(side.celsius) + ",0\n");
        EXPECT_NEAR(measured.measuredlogfo2, expected, 1e-9) << side.celsius;
    }
}

}  // namespace
