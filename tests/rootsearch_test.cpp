#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/rootsearch.h"

namespace {

using namespace quorvex;

// The root is as close as doubles allow: f changes sign (or is 0) between it
// and the next double on one side.
void expecttight(const std::function<double(double)>& f, double root, const std::string& what) {
    const double fr = f(root);
    if (fr == 0) return;
    const double below = f(std::nextafter(root, 0.0)), above = f(std::nextafter(root, 1.0));
    EXPECT_TRUE((fr > 0) != (below > 0) || (fr > 0) != (above > 0) || below == 0 || above == 0)
        << what << " at " << root;
}

TEST(Rootsearch, GridRunsEvenlyInLogitBetweenExactEnds) {
    const std::vector<double> grid = ratiogrid(0.001, 0.999, 200);
    ASSERT_EQ(grid.size(), 200u);
    EXPECT_EQ(grid.front(), 0.001);
    EXPECT_EQ(grid.back(), 0.999);
    const double step = 2 * std::log(0.999 / 0.001) / 199;
    for (std::size_t i = 1; i < grid.size(); ++i) {
        EXPECT_LT(grid[i - 1], grid[i]);
        EXPECT_NEAR(std::log(grid[i] / (1 - grid[i])) - std::log(grid[i - 1] / (1 - grid[i - 1])), step, 1e-9);
    }
    // Symmetric about 0.5, where it is coarsest: roots 0.0175 apart are told apart.
    EXPECT_NEAR(grid[57] + grid[142], 1, 1e-12);
    double widest = 0;
    for (std::size_t i = 1; i < grid.size(); ++i) widest = std::fmax(widest, grid[i] - grid[i - 1]);
    EXPECT_LT(widest, 0.0175);
    EXPECT_EQ(widest, grid[100] - grid[99]);
}

TEST(Rootsearch, FindsEveryRootInOrder) {
    const double nodal = ratiogrid(0.001, 0.999, 200)[57];
    struct Case {
        std::string name;
        std::function<double(double)> f;
        std::vector<double> roots;
    } cases[] = {
        {"one root", [](double x) { return x - 0.3; }, {0.3}},
        {"one root, falling", [](double x) { return std::exp(-x) - std::exp(-0.6); }, {0.6}},
        {"three roots", [](double x) { return (x - 0.0658) * (x - 0.39) * (x - 0.47); }, {0.0658, 0.39, 0.47}},
        {"root on a grid point", [nodal](double x) { return x - nodal; }, {nodal}},
        {"roots near both ends", [](double x) { return (x - 0.0011) * (x - 0.9985); }, {0.0011, 0.9985}},
        {"no root", [](double x) { return x + 1; }, {}},
        {"touches 0 without crossing", [](double x) { return (x - 0.5) * (x - 0.5); }, {}},
        {"not a number between two roots",
         [](double x) { return x > 0.4 && x < 0.6 ? NAN : (x - 0.3) * (x - 0.7); }, {0.3, 0.7}},
        {"a sign change across not a number is no root",
         [](double x) { return x > 0.45 && x < 0.55 ? NAN : x - 0.5; }, {}},
        {"not a number inside a bracket", [](double x) { return x > 0.5001 && x < 0.5002 ? NAN : x - 0.5; }, {}},
        {"not a number everywhere", [](double) { return NAN; }, {}},
        {"a pole is no root", [](double x) { return 1 / (x - 0.5); }, {}},
        {"a jump across 0 is no root", [](double x) { return x < 0.4 ? x - 0.5 : x - 0.3; }, {}},
        {"a jump beside a root", [](double x) { return x < 0.4 ? x - 0.2 : x - 0.3 - 1e-6; }, {0.2}},
        {"infinite at the ends", [](double x) { return std::log(x / (1 - x)) - std::log(0.2 / 0.8); }, {0.2}},
    };
    for (const Case& c : cases) {
        const std::vector<double> roots = findroots(c.f);
        ASSERT_EQ(roots.size(), c.roots.size()) << c.name;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            EXPECT_NEAR(roots[i], c.roots[i], 1e-15) << c.name;
            expecttight(c.f, roots[i], c.name);
        }
    }
}

// Where f jumps across 0 it meets 0 nowhere: the jump is told apart, at its
// end nearer 0; a step of f as small as 1e-10 at a root is still the root.
TEST(Rootsearch, AJumpAcrossZeroIsToldApartFromARoot) {
    std::vector<double> jumps;
    EXPECT_TRUE(findroots([](double x) { return x < 0.4 ? x - 0.5 : x - 0.3; }, 0.001, 0.999, rootgridpoints, &jumps)
                    .empty());
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0], std::nextafter(0.4, 0.0)) << "-0.1 below 0.4 is nearer 0 than 0.1 from it";

    jumps.clear();
    const auto stepped = [](double x) { return x < 0.4 ? x - 0.4 - 1e-10 : x - 0.4 + 1e-10; };
    const std::vector<double> roots = findroots(stepped, 0.001, 0.999, rootgridpoints, &jumps);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_NEAR(roots[0], 0.4, 1e-15);
    EXPECT_TRUE(jumps.empty());
}

TEST(Rootsearch, RootOnAGridPointIsFoundOnce) {
    const std::vector<double> grid = ratiogrid(0.001, 0.999, 200);
    for (int i : {0, 57, 199}) {
        const double at = grid[i];
        const std::vector<double> roots = findroots([at](double x) { return x - at; });
        ASSERT_EQ(roots.size(), 1u) << i;
        EXPECT_EQ(roots[0], at) << i;
    }
}

TEST(Rootsearch, RootsCloserThanTheGridAreMissedButAFinerGridFindsThem) {
    auto f = [](double x) { return (x - 0.5) * (x - 0.501); };
    EXPECT_TRUE(findroots(f).empty());
    const std::vector<double> roots = findroots(f, 0.001, 0.999, 4000);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_NEAR(roots[0], 0.5, 1e-15);
    EXPECT_NEAR(roots[1], 0.501, 1e-15);
}

TEST(Rootsearch, EvaluatesOnlyInsideTheBracket) {
    std::vector<double> seen;
    findroots([&seen](double x) {
        seen.push_back(x);
        return x - 0.25;
    }, 0.01, 0.9, 50);
    for (double x : seen) {
        EXPECT_GE(x, 0.01);
        EXPECT_LE(x, 0.9);
    }
}

}  // namespace
