// A peralkaline melt (Na + K > Al) outside the compositions the model suits:
// its log fO2 rises, falls and rises again with Fe3+/FeTot, three activities
// exceed 1, and QFM+0 is met at three ratios. The diagnostics and the root
// search must say all of it, and nothing of a basalt the model suits.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/diagnostics.h"
#include "model/evaluate.h"
#include "model/rootsearch.h"
#include "model/targetsolver.h"
#include "run/csvexport.h"
#include "run/recordreader.h"
#include "tests/testmelts.h"

namespace {

using namespace quorvex;

Melt pantellerite() {
    std::ifstream in(std::string(QUORVEX_SOURCE_DIR) + "/tests/fixtures/pantellerite.txt", std::ios::binary);
    RecordReader reader(in, "pantellerite.txt", nullptr);
    const std::optional<Melt> melt = reader.next();
    EXPECT_TRUE(melt);
    EXPECT_FALSE(reader.next()) << "one record";
    return *melt;
}

// Bulk proportions and activities of the twelve end-members.
std::pair<std::array<double, 12>, std::array<double, 12>> endmembers(const Result& r) {
    std::array<double, 12> xbulk{}, activities{};
    for (int j = 1; j <= 12; ++j) {
        xbulk[j - 1] = r.xbulk[j];
        activities[j - 1] = r.aideal[j] * r.gamma[j];
    }
    return {xbulk, activities};
}

// Over the plotted ratios, 0.005 to 0.8.
std::vector<Turn> plottedturns(const Melt& melt) {
    const std::vector<double> ratios = ratiogrid(0.005, 0.8, 200);
    return turns(ratios, logfo2curve(melt, ratios));
}

std::vector<double> qfmroots(const Melt& melt) {
    std::vector<double> roots;
    for (const Result& r : solvetarget(melt, {TargetKind::qfm, 0}).roots) roots.push_back(r.ratio);
    return roots;
}

TEST(OutOfRange, PantelleriteWarnsOfTheNegativeProportionAndTheActivitiesAboveOne) {
    const Melt melt = pantellerite();
    const auto [xbulk, activities] = endmembers(evaluate(melt, melt.ownratio));
    EXPECT_EQ(negativeproportions(xbulk),
              std::vector<std::string>{
                  "slL < 0: peralkaline melt (Na + K > Al), outside the compositions the model suits"});
    EXPECT_EQ(activitiesaboveone(activities),
              (std::vector<std::string>{"slL activity 17.1 > 1", "faL activity 7.31 > 1", "hmL activity 1.74 > 1"}));
}

TEST(OutOfRange, PantelleriteLogFo2TurnsTwiceOverThePlottedRatios) {
    const std::vector<Turn> found = plottedturns(pantellerite());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0].falling);
    EXPECT_NEAR(found[0].ratio, 0.24, 0.01);
    EXPECT_FALSE(found[1].falling);
    EXPECT_NEAR(found[1].ratio, 0.43, 0.01);
}

TEST(OutOfRange, PantelleriteMeetsQfmAtThreeRatios) {
    const Melt melt = pantellerite();
    const std::vector<double> roots = qfmroots(melt);
    ASSERT_EQ(roots.size(), 3u);
    const double near[] = {0.0658, 0.387, 0.469};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(roots[i], near[i], 5e-4) << i;
        EXPECT_NEAR(evaluate(melt, roots[i]).delqfm, 0, 1e-9) << i;
    }
}

TEST(OutOfRange, PantelleriteCarriesItsDiagnosticsOnEachSpreadsheetRow) {
    const Melt melt = pantellerite();
    std::ostringstream out;
    CsvExport csv(out);
    csv.record(melt, evaluaterecord(melt));
    std::istringstream lines(out.str());
    std::string header, row;
    std::getline(lines, header);
    ASSERT_TRUE(header.ends_with(",diagnostics\r"));
    int rows = 0;
    for (; std::getline(lines, row); ++rows) {
        // Quoted, for the messages hold commas; one cell of three messages.
        const std::string cell = row.substr(row.find(",\"slL < 0"));
        EXPECT_NE(cell.find("; slL activity 17.1 > 1 at the record's own Fe3+/FeTot; "), std::string::npos) << cell;
        EXPECT_NE(cell.find("; log fO2 does not increase with Fe3+/FeTot: it stops increasing at "), std::string::npos)
            << cell;
        EXPECT_TRUE(cell.ends_with("\"\r")) << cell;
    }
    EXPECT_EQ(rows, 1 + static_cast<int>(tablerows));
}

TEST(OutOfRange, BasaltRaisesNone) {
    const Melt melt = testmelt(basalt, 5, 1473);
    const auto [xbulk, activities] = endmembers(evaluate(melt, 0.2));
    EXPECT_TRUE(negativeproportions(xbulk).empty());
    EXPECT_TRUE(activitiesaboveone(activities).empty());
    EXPECT_TRUE(plottedturns(melt).empty());
    const std::vector<double> roots = qfmroots(melt);
    EXPECT_EQ(roots.size(), 1u);
}

}  // namespace
