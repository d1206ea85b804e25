#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model/diagnostics.h"
#include "model/melt.h"

namespace {

using namespace quorvex;

TEST(Diagnostics, NamesEachNegativeProportionWithWhatItMeans) {
    struct Case {
        std::array<double, 12> xbulk;
        std::vector<std::string> messages;
    } cases[] = {
        {{0.6, 0.05, 0.1, 0.05, 0.05, 0.05, 0.02, 0, 0.01, 0.02, 0, 0.05}, {}},
        {{0.7, -0.05, 0.01, 0, 0.05, 0.15, 0.02, 0, 0.01, 0.06, 0, 0.05},
         {"slL < 0: peralkaline melt (Na + K > Al), outside the compositions the model suits"}},
        {{-0.1, 0.2, 0.3, 0.3, 0.1, 0.05, 0.05, 0, 0.02, 0.03, 0, 0.05},
         {"qL < 0: silica-poor melt (less Si than the other end-members take), outside the compositions the model "
          "suits"}},
        {{-0.1, -0.01, 0.3, 0.3, 0.1, 0.25, 0.05, 0, 0.02, 0.04, 0, 0.05},
         {"qL < 0: silica-poor melt (less Si than the other end-members take), outside the compositions the model "
          "suits",
          "slL < 0: peralkaline melt (Na + K > Al), outside the compositions the model suits"}},
        {{0.6, 0.1, -0.01, 0.05, 0.05, 0.05, 0.02, 0, 0.01, 0.02, 0, 0.05},
         {"woL < 0: negative CaO in the composition"}},
        {{0.6, 0.1, 0.1, 0.05, 0.05, 0.05, 0.02, 0, 0.01, 0.02, 0, -0.0}, {}},  // -0 is not negative
    };
    for (const Case& c : cases) EXPECT_EQ(negativeproportions(c.xbulk), c.messages);
}

TEST(Diagnostics, ListsActivitiesAboveOne) {
    // The pantellerite's at its own ratio: slL 17.1, faL 7.3, hmL 1.7.
    const std::array<double, 12> a = {0.42, 17.13, 0.002, 1e-4, 7.3, 0.31, 1.7, 0, 0.004, 0.2, 0.01, 1.0};
    EXPECT_EQ(activitiesaboveone(a),
              (std::vector<std::string>{"slL activity 17.1 > 1", "faL activity 7.3 > 1", "hmL activity 1.7 > 1"}));
    std::array<double, 12> fine{};
    fine.fill(1.0);  // exactly 1 is allowed
    fine[3] = NAN;
    EXPECT_TRUE(activitiesaboveone(fine).empty());
}

TEST(Diagnostics, FindsWhereLogfo2StopsIncreasingAndTurnsBack) {
    struct Case {
        std::string name;
        std::vector<double> ratios, logfo2;
        std::vector<Turn> turns;
        std::string text;
    } cases[] = {
        {"rises throughout", {0.1, 0.2, 0.3, 0.4}, {-12, -11, -10.5, -10}, {}, ""},
        // The pantellerite's shape: up to 0.25, down to 0.425, up again.
        {"rises, falls, rises",
         {0.1, 0.25, 0.3, 0.425, 0.5, 0.95},
         {-16, -14.4, -15, -18.2, -12, -5.4},
         {{0.25, true}, {0.425, false}},
         "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.25 and rises again from 0.425"},
        {"falls from the start", {0.1, 0.2, 0.3}, {-10, -11, -12}, {{0.1, true}},
         "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.1"},
        {"flat counts as not increasing", {0.1, 0.2, 0.3, 0.4}, {-12, -11, -11, -10}, {{0.2, true}, {0.3, false}},
         "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.2 and rises again from 0.3"},
        {"three turns",
         {0.1, 0.2, 0.3, 0.4, 0.5},
         {-12, -11, -13, -10, -11},
         {{0.2, true}, {0.3, false}, {0.4, true}},
         "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.2, rises again from 0.3 and stops "
         "increasing at 0.4"},
        {"not a number passed over", {0.1, 0.2, 0.3, 0.4}, {-12, NAN, -11, INFINITY}, {}, ""},
        {"a fall hidden behind not a number", {0.1, 0.2, 0.3}, {-11, NAN, -12}, {{0.1, true}},
         "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.1"},
        {"one point", {0.1}, {-12}, {}, ""},
        {"unequal lengths: the shorter counts", {0.1, 0.2}, {-12, -11, -20}, {}, ""},
    };
    for (const Case& c : cases) {
        const std::vector<Turn> got = turns(c.ratios, c.logfo2);
        ASSERT_EQ(got.size(), c.turns.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].ratio, c.turns[i].ratio) << c.name;
            EXPECT_EQ(got[i].falling, c.turns[i].falling) << c.name;
        }
        EXPECT_EQ(describeturns(got), c.text) << c.name;
    }
}

// A dacite with `water` wt % H2O and `ferric` wt % Fe2O3, made as the run makes it.
Melt wetmelt(double water, double ferric = 1.5) {
    OxideValues wt;
    for (auto [k, w] : {std::pair{SiO2, 66.0}, {Al2O3, 16.0}, {FeO, 3.0}, {MgO, 1.5}, {CaO, 4.0}, {Na2O, 4.0},
                        {K2O, 2.0}})
        wt[k] = w;
    wt[Fe2O3] = ferric;
    wt[H2O] = water;
    return makemelt("dacite", 2, 850, wt);
}

TEST(Diagnostics, ModelsThatDisagreeByMoreThanALogUnitAreNamedWithBothValues) {
    const struct {
        double water, logfo2, median;
        std::string said;  // the start of the message, empty for none
        bool aboutwater;
    } cases[] = {
        {0, -10.0, -10.9, "", false},
        {0, -10.0, -9.0, "", false},  // exactly 1 apart: within
        {0, -9.0, -10.5, "the model's log fO2 -9.00 and the empirical models' median -10.50 differ by 1.50 log units", false},
        {0, -12.0, -10.75, "the model's log fO2 -12.00 and the empirical models' median -10.75 differ by 1.25 log units", false},
        {0.9, -8.0, -10.0, "the model's log fO2 -8.00 and the empirical models' median -10.00 differ by 2.00 log units", false},
        {4.5, -8.0, -10.0, "the model's log fO2 -8.00 and the empirical models' median -10.00 differ by 2.00 log units", true},
        {4.5, -8.0, -INFINITY, "", false},
        {4.5, NAN, -10.0, "", false},
    };
    for (const auto& c : cases) {
        // The melt is normalised to 100 wt %: the water of the message is the melt's.
        const Melt melt = wetmelt(c.water);
        const std::string message = disagreement(melt, c.logfo2, c.median);
        EXPECT_EQ(message.substr(0, c.said.size()), c.said) << c.logfo2 << " " << c.median;
        EXPECT_EQ(message.empty(), c.said.empty()) << c.logfo2 << " " << c.median;
        EXPECT_EQ(message.find("\"If anhydrous, remove H2O\"") != std::string::npos, c.aboutwater) << message;
        EXPECT_EQ(message.find(';'), std::string::npos) << "one message in the spreadsheet's cell: " << message;
    }
}

TEST(Diagnostics, AHydrousDaciteDisagreesAndTheSameMeltDryDoesNot) {
    const auto saysdisagree = [](const Melt& melt) {
        const RecordResults results = evaluaterecord(melt);
        for (const std::string& d : results.diagnostics)
            if (d.starts_with("the model's log fO2")) return true;
        return false;
    };
    const struct {
        const char* name;
        Melt melt;
        bool disagree;
    } cases[] = {
        // Hydrous evolved melts come out more oxidised in the thermodynamic
        // model than in the empirical ones at the same ratio; the water does most of it.
        {"hydrous", wetmelt(6), true},
        {"dry", wetmelt(0), false},
        // Analysed without Fe2O3: its ratio is the floor's, no ratio of its
        // own to compare the models at (there they give some -32 and -38).
        {"hydrous, without Fe2O3", wetmelt(6, 0), false},
        {"dry, without Fe2O3", wetmelt(0, 0), false},
    };
    for (const auto& c : cases) EXPECT_EQ(saysdisagree(c.melt), c.disagree) << c.name;
}

TEST(Diagnostics, ANominalOutsideItsOwnSpreadIsIllConditioned) {
    const auto spread = [](double nominal, double p16, double p84, long count) {
        return Spread{.nominal = nominal, .p16 = p16, .p84 = p84, .count = count};
    };
    EXPECT_EQ(illconditioned(spread(-11.0, -11.2, -10.8, 100)), "");
    EXPECT_EQ(illconditioned(spread(-11.2, -11.2, -10.8, 100)), "");  // on the edge: inside
    EXPECT_EQ(illconditioned(spread(-11.47, -12.77, -11.5, 0)), "");  // no draw gave a number
    EXPECT_EQ(illconditioned(spread(-11.47, -12.77, -11.5, 500)),
              "log fO2 -11.47 lies outside its own p16 to p84 over the draws (-12.77 to -11.50): the record sits near a "
              "turn of its curve, where a small change of its analysis moves the answer far");
}

}  // namespace
