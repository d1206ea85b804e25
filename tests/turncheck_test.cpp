// The turn check against the scan it stands for: log fO2 at every one of the
// 1,000 ratios, on melts of every kind the speciation search meets (a root
// inside its bracket, none, a root beside a floored activity, roots it jumps
// between), and on random compositions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/diagnostics.h"
#include "model/evaluate.h"
#include "model/turncheck.h"

namespace {

using namespace quorvex;

std::vector<Turn> fullscan(const Melt& melt) { return turns(turnratios(), logfo2curve(melt, turnratios())); }

std::array<Result, tablerows> tableof(const Melt& melt) {
    std::array<Result, tablerows> table;
    for (std::size_t i = 0; i < tablerows; ++i) table[i] = evaluate(melt, tableratios[i]);
    return table;
}

Melt meltof(const std::string& title, double P, double celsius, const std::array<double, 12>& wt) {
    OxideValues values;
    for (int i = 1; i <= oxidecount; ++i) values[i] = wt[i - 1];
    return makemelt(title, P, celsius, values);
}

void expectsameturns(const std::vector<Turn>& got, const std::vector<Turn>& scanned, const std::string& name) {
    ASSERT_EQ(got.size(), scanned.size()) << name << ": " << describeturns(got) << " | " << describeturns(scanned);
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].ratio, scanned[i].ratio) << name << " turn " << i;
        EXPECT_EQ(got[i].falling, scanned[i].falling) << name << " turn " << i;
    }
}

TEST(TurnCheck, RatiosAreEvenFromTheLowestToTheHighest) {
    const std::vector<double>& r = turnratios();
    ASSERT_EQ(r.size(), 1000u);
    EXPECT_EQ(r.front(), 0.005);
    EXPECT_EQ(r.back(), 0.8);
    for (std::size_t i = 1; i < r.size(); ++i) EXPECT_NEAR(r[i] - r[i - 1], 0.795 / 999, 1e-15);
}

// A high-silica rhyolite that nothing else marks out: no negative proportion,
// no activity above 1, a table rising throughout; its log fO2 still stops
// increasing near 0.45.
TEST(TurnCheck, BishopTuffIsFlagged) {
    const Melt melt =
        meltof("Bishop Tuff", 2, 760, {77.00, 0.07, 12.50, 0, 0.30, 0.55, 0.03, 0.03, 0.45, 3.90, 4.90, 5.50});
    const RecordResults results = evaluaterecord(melt);
    // Its turn, and (a wet rhyolite) the empirical models' disagreement.
    ASSERT_EQ(results.diagnostics.size(), 2u);
    EXPECT_EQ(results.diagnostics[0],
              "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.452 and rises again from 0.453");
    EXPECT_TRUE(results.diagnostics[1].starts_with("the model's log fO2 -11.47 and the empirical models' median"))
        << results.diagnostics[1];
    expectsameturns(curveturns(melt, results.table), fullscan(melt), "Bishop Tuff");
}

TEST(TurnCheck, SameTurnsAsTheFullScan) {
    struct Case {
        std::string name;
        double P, celsius;
        std::array<double, 12> wt;
        std::size_t turns;  // by the full scan
    } cases[] = {
        // The search's root inside its bracket throughout.
        {"MORB", 4.73, 1222,
         {52.991, 1.668, 14.316, 0.050, 0.112, 9.536, 0.178, 7.200, 10.540, 2.845, 0.158, 0.313}, 0},
        {"dacite", 3.01, 978, {64.860, 0.601, 16.713, 0, 1.495, 2.743, 0.074, 1.669, 4.646, 4.309, 2.436, 3.440}, 0},
        {"lamproite", 16.58, 1110,
         {51.567, 2.561, 9.718, 0.086, 2.997, 3.347, 0.078, 8.736, 4.222, 1.276, 9.684, 1.947}, 0},
        // No root in the bracket: ctL stays at its top, log fO2 turns twice.
        {"comendite", 1.83, 779, {73.966, 0.212, 10.529, 0, 1.503, 1.830, 0.099, 0.048, 0.302, 5.902, 4.236, 3.136}, 2},
        {"pantellerite", 1, 750, {70.00, 0.45, 9.00, 0, 1.50, 6.50, 0.30, 0.10, 0.40, 7.00, 4.40, 3.00}, 2},
        {"phonolite", 2.28, 915, {56.780, 0.587, 18.872, 0, 2.121, 1.642, 0.212, 0.507, 1.867, 9.573, 5.719, 1.998}, 0},
        {"trachyte", 1.16, 907, {64.138, 0.533, 16.142, 0, 2.607, 1.841, 0.140, 0.504, 1.444, 6.091, 5.290, 1.021}, 0},
        // log fO2 diving to a sharp minimum near 0.518.
        {"comendite near a pole", 0.79, 724,
         {70.026, 0.215, 10.861, 0, 1.083, 2.002, 0.105, 0.051, 0.277, 5.309, 4.430, 2.995}, 2},
        // The root beside the jump where slL's activity is floored; and a
        // melt whose search leaves the top of its bracket for a root.
        {"rhyolite", 2.68, 790, {74.317, 0.101, 12.505, 0, 0.540, 0.605, 0.039, 0.101, 0.634, 3.946, 5.007, 5.085}, 0},
        {"rhyolite leaving the top", 2.33, 747,
         {73.127, 0.102, 12.184, 0, 0.427, 0.646, 0.042, 0.097, 0.609, 3.732, 4.988, 4.855}, 2},
        // Silica-poor: qL floored, and a search that jumps between roots on
        // either side of where qL's activity turns positive.
        {"nephelinite", 15.55, 1167,
         {40.576, 2.712, 12.675, 0.053, 5.927, 7.396, 0.203, 7.867, 12.944, 5.238, 2.170, 1.422}, 0},
        // A pantellerite at high pressure turning for one step: a residual the
        // search tests keeps its sign at both anchors, but lies nearer 0 than
        // twice what it moves between them, so the steps there are judged on
        // exact values.
        {"pantellerite turning for a step", 24.225, 977.43,
         {68.5785, 0.5900000000000001, 9.3378, 0.0046, 3.0041999999999995, 5.9867, 0.3087, 1.0225, 1.8553000000000002,
          6.8467, 3.9916999999999994, 2.2661},
         2},
        // No iron: log fO2 is no number at any ratio.
        {"iron-free", 1, 800, {75, 0.1, 13, 0, 0, 0, 0.05, 0.1, 1, 4, 4.5, 3}, 0},
        {"basanite", 6.59, 1241,
         {44.496, 2.619, 13.306, 0.064, 2.414, 9.160, 0.187, 9.901, 10.238, 4.059, 1.588, 1.175}, 4},
    };
    for (const Case& c : cases) {
        const Melt melt = meltof(c.name, c.P, c.celsius, c.wt);
        const std::vector<Turn> scanned = fullscan(melt);
        EXPECT_EQ(scanned.size(), c.turns) << c.name << ": " << describeturns(scanned);
        expectsameturns(curveturns(melt, tableof(melt)), scanned, c.name);
    }
}

// Compositions anywhere between the rock types above, at any pressure and
// temperature they meet.
TEST(TurnCheck, SameTurnsAsTheFullScanOnRandomMelts) {
    const std::array<double, 12> ends[] = {
        {50.2, 1.6, 14.9, 0.05, 1.5, 8.1, 0.17, 7.7, 11.4, 2.7, 0.16, 0.3},
        {76.5, 0.1, 12.5, 0, 0.5, 0.6, 0.04, 0.1, 0.6, 3.8, 4.8, 5.0},
        {70.0, 0.4, 8.5, 0, 2.8, 5.5, 0.3, 0.1, 0.4, 6.8, 4.5, 2.5},
        {39.5, 2.8, 12.5, 0.05, 5.5, 7.5, 0.2, 8.5, 13.5, 5.0, 2.2, 1.5},
        {56.5, 0.6, 20.5, 0, 2.0, 1.8, 0.2, 0.5, 1.8, 9.0, 5.5, 2.0},
    };
    std::mt19937_64 random(24);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int n = 0; n < 120; ++n) {
        const auto& a = ends[random() % std::size(ends)];
        const auto& b = ends[random() % std::size(ends)];
        const double mix = unit(random);
        std::array<double, 12> wt;
        for (int i = 0; i < 12; ++i) wt[i] = ((1 - mix) * a[i] + mix * b[i]) * (0.9 + 0.2 * unit(random));
        const Melt melt = meltof("random", 0.5 + 25 * unit(random), 700 + 550 * unit(random), wt);
        expectsameturns(curveturns(melt, tableof(melt)), fullscan(melt), "random melt " + std::to_string(n));
    }
}

}  // namespace
