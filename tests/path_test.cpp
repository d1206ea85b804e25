// A melt carried along a path of pressures and temperatures: at its own P and
// T the path gives its report's numbers to the bit; closed, the empirical
// model with a pressure term moves as its equation says; buffered, every
// ratio found meets the target.
#include "model/path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model/crosschecks.h"
#include "run/csvexport.h"
#include "run/pathexport.h"
#include "run/pathtext.h"
#include "run/runfile.h"
#include "table/tableerror.h"
#include "tests/testdir.h"
#include "tests/testmelts.h"

namespace {

using namespace quorvex;

const std::string names = "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n";
const std::string morb = "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n";
const std::string andesite = "andesite A\n10\t1100\t58.0\t0.9\t17.0\t5.0\t2.0\t3.5\t7.0\t3.5\t1.5\t1.0\n";
const std::string pantellerite =
    "pantellerite\n1 750 70.00 0.45 9.00 6.50 1.50 0.10 0.40 7.00 4.40 3.00\n";

// The melts of a composition file as a run reads them, with their report's results.
struct Kept : RunObserver {
    std::vector<Melt> melts;
    std::vector<RecordResults> results;
    std::vector<std::vector<PathStep>> paths;
    void path(const Melt&, const std::vector<PathStep>& steps) override { paths.push_back(steps); }
    void record(const Melt& melt, const RecordResults& r) override {
        melts.push_back(melt);
        results.push_back(r);
    }
};

Kept run(const std::string& records, const RunSettings& settings = {}) {
    std::istringstream in(names + records + "*\n");
    std::ostringstream report;
    Kept kept;
    runfile(in, "in.txt", report, &kept, settings);
    return kept;
}

PathPoint ownpoint(const Melt& melt) { return {melt.P, celsius(melt)}; }

// The bits of a double, so that a failure shows which differ.
std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void expectsamebits(const Result& a, const Result& b, const std::string& what) {
    for (auto [x, y] : {std::pair{a.ratio, b.ratio}, {a.logfo2, b.logfo2}, {a.delqfm, b.delqfm},
                        {a.delnno, b.delnno}, {a.delcco, b.delcco}, {a.feo, b.feo}, {a.fe2o3, b.fe2o3}})
        EXPECT_EQ(bits(x), bits(y)) << what << ": " << x << " and " << y;
    EXPECT_EQ(a.ovalue, b.ovalue) << what;
}

TEST(Path, FirstPointAtTheRecordsOwnPAndTGivesItsReportToTheBit) {
    const Kept kept = run(morb + andesite + pantellerite);
    ASSERT_EQ(kept.melts.size(), 3u);
    const Target target{TargetKind::qfm, 0};
    for (std::size_t i = 0; i < kept.melts.size(); ++i) {
        const Melt& melt = kept.melts[i];
        const std::vector<PathPoint> points = {ownpoint(melt), {0.001, 1200}};
        const std::vector<PathStep> closed = evaluatepath(melt, {points, PathMode::closed, {}});
        ASSERT_EQ(closed.front().solution.roots.size(), 1u);
        expectsamebits(closed.front().solution.roots.front(), kept.results[i].own, melt.title);
        EXPECT_EQ(closed.front().diagnostics, kept.results[i].diagnostics) << melt.title;

        const std::vector<PathStep> buffered = evaluatepath(melt, {points, PathMode::buffered, target});
        const TargetSolution solved = solvetarget(melt, target);
        ASSERT_EQ(buffered.front().solution.roots.size(), solved.roots.size()) << melt.title;
        for (std::size_t k = 0; k < solved.roots.size(); ++k)
            expectsamebits(buffered.front().solution.roots[k], solved.roots[k], melt.title + " root");
    }
    EXPECT_EQ(solvetarget(kept.melts[2], target).roots.size(), 3u) << "the pantellerite meets QFM three times";
}

// The path's cells are the export's, where both have the column: at the
// record's own P and T, the closed path's row is the export's own row.
TEST(Path, ItsSpreadsheetAtTheOwnPointHasTheExportsCells) {
    const Kept kept = run(morb + andesite);
    std::ostringstream csv, path;
    CsvExport exporter(csv);
    PathExport pathexporter(path);
    for (std::size_t i = 0; i < kept.melts.size(); ++i) {
        const PathSettings settings{{ownpoint(kept.melts[i]), {2, 1100}}, PathMode::closed, {}};
        exporter.record(kept.melts[i], kept.results[i]);
        pathexporter.record(kept.melts[i], settings, evaluatepath(kept.melts[i], settings));
    }
    // RFC 4180 rows by their header's names.
    const auto table = [](const std::string& text) {
        std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
        bool quoted = false;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') rows.back().back() += text[++i];
            else if (c == '"') quoted = !quoted;
            else if (!quoted && c == ',') rows.back().emplace_back();
            else if (!quoted && c == '\n') rows.push_back(std::vector<std::string>(1));
            else if (quoted || c != '\r') rows.back().back() += c;
        }
        rows.pop_back();
        std::vector<std::map<std::string, std::string>> named;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            std::map<std::string, std::string> row;
            for (std::size_t c = 0; c < rows[r].size(); ++c) row[rows[0][c]] = rows[r][c];
            named.push_back(row);
        }
        return named;
    };
    const auto exported = table(csv.str()), pathrows = table(path.str());
    ASSERT_EQ(pathrows.size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& own = exported[i * 12];
        const auto& first = pathrows[i * 2];
        ASSERT_EQ(own.at("row"), "own");
        EXPECT_EQ(first.at("path_step"), "1");
        EXPECT_EQ(first.at("mode"), "closed");
        int shared = 0;
        for (const auto& [name, cell] : first)
            if (own.contains(name)) {
                EXPECT_EQ(cell, own.at(name)) << name;
                ++shared;
            }
        EXPECT_EQ(shared, 22) << "title, target, P, T, the results, the iron, seven buffers, KC1991's two and the "
                                 "diagnostics";
        EXPECT_EQ(pathrows[i * 2 + 1].at("path_step"), "2");
        EXPECT_EQ(pathrows[i * 2 + 1].at("Fe3_FeTot"), first.at("Fe3_FeTot")) << "closed: the ratio is held";
    }
}

// Kress & Carmichael (1991), equation 7, at a fixed ratio, composition and T:
// only the pressure terms move log fO2, by
//   -(f P + g (T - T0) P + h P^2) / (T a ln 10),  P in Pa,
// with their Table 7's a = 0.196, f = -7.01e-7 K/Pa, g = -1.54e-10 1/Pa,
// h = 3.85e-17 K/Pa^2 and T0 = 1673 K. At 1200 °C (1473.15 K) from 1 bar to
// 10 kbar: f P / T = -0.475854, g (T - T0) P / T = 0.020892,
// h P^2 / T = 0.026134, together -0.428825; at 1 bar they are -0.0000455, so
// log fO2 rises by 0.428780 / 0.451307 = 0.95008.
TEST(Path, ClosedKc1991MovesWithPressureAsItsEquationSays) {
    constexpr double a = 0.196, f = -7.01e-7, g = -1.54e-10, h = 3.85e-17, T0 = 1673;
    const auto pressureterms = [&](double pbar, double tk) {
        const double P = pbar * 1e5;
        return (f * P + g * (tk - T0) * P + h * P * P) / tk;
    };
    const auto shift = [&](double frombar, double tobar, double tk) {
        return -(pressureterms(tobar, tk) - pressureterms(frombar, tk)) / (a * std::log(10.0));
    };
    EXPECT_NEAR(shift(1, 1e4, 1473.15), 0.95008, 1e-5) << "the figure worked out by hand above";

    const Melt melt = run(morb).melts.front();
    const double celsius = 1200, tk = celsius + 273.15;
    const PathSettings settings{{{0.001, celsius}, {5, celsius}, {10, celsius}}, PathMode::closed, {}};
    const std::vector<PathStep> steps = evaluatepath(melt, settings);
    const std::vector<PathRow> rows = pathrows(steps, settings);
    ASSERT_EQ(rows.size(), 3u);
    const auto cell = [&](const PathRow& row, const std::string& name) {
        for (const PathColumn& c : pathnumbercolumns())
            if (c.name == name) return c.value(row);
        ADD_FAILURE() << "no column " << name;
        return std::nan("");
    };
    for (const PathRow& row : rows) EXPECT_EQ(cell(row, "Fe3_FeTot"), melt.ownratio);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double pbar = settings.points[i].P * 1000;
        EXPECT_NEAR(cell(rows[i], "logfO2_KC1991") - cell(rows[0], "logfO2_KC1991"), shift(1, pbar, tk), 1e-12)
            << pbar << " bar";
        // The models fitted at 1 bar have no pressure term, and say so in their names.
        for (const char* name : {"logfO2_B2018_1bar", "logfO2_ON2018_1bar"})
            EXPECT_EQ(cell(rows[i], name), cell(rows[0], name)) << name;
    }
}

// Every root at every point, the pantellerite's three at its own P and T
// among them, meets its offset to 1e-9.
TEST(Path, BufferedRatiosMeetTheTargetAtEveryPointAndRoot) {
    const Kept kept = run(morb + andesite + pantellerite);
    const std::vector<PathPoint> points = pathline({10, 1300}, {0.001, 700}, 13);
    std::size_t manyroots = 0;
    for (const Target target : {Target{TargetKind::qfm, 0}, Target{TargetKind::nno, -1.5},
                                Target{TargetKind::buffer, 2, Buffer::frostiw}}) {
        const PathSettings settings{points, PathMode::buffered, target};
        for (const Melt& melt : kept.melts) {
            for (const PathStep& step : evaluatepath(melt, settings)) {
                manyroots += step.solution.roots.size() > 1;
                for (const Result& r : step.solution.roots) {
                    EXPECT_NEAR(targetquantity(step.melt, r, target), target.value, 1e-9)
                        << melt.title << " at " << step.point.P << " kbar, " << step.point.celsius << " °C, ratio "
                        << r.ratio;
                    EXPECT_EQ(bits(evaluate(step.melt, r.ratio).logfo2), bits(r.logfo2));
                }
            }
        }
    }
    EXPECT_GT(manyroots, 0u) << "some point is met at several ratios";
}

TEST(Path, BufferedOutOfReachGivesARowWithTheReasonAndTheEmpiricalAnswers) {
    const Melt melt = run(morb).melts.front();
    const PathSettings settings{{{1, 1200}}, PathMode::buffered, {TargetKind::qfm, 40}};
    const std::vector<PathStep> steps = evaluatepath(melt, settings);
    const std::vector<PathRow> rows = pathrows(steps, settings);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, nullptr);
    EXPECT_TRUE(pathdiagnostics(rows[0]).starts_with("QFM+40 is out of reach")) << pathdiagnostics(rows[0]);
    std::map<std::string, double> cells;
    for (const PathColumn& c : pathnumbercolumns()) cells[c.name] = c.value(rows[0]);
    EXPECT_TRUE(std::isnan(cells["logfO2"]));
    EXPECT_EQ(cells["P_kbar"], 1);
    EXPECT_GT(cells["Fe3_FeTot_KC1991"], 0.99) << "40 log units above QFM is nearly all ferric";
}

TEST(Path, PointsOutsideTheCalibrationAreNamed) {
    const struct {
        PathPoint point;
        std::string message;
    } cases[] = {
        {{5, 1200}, ""},
        {{0.001, 650}, ""},
        {{70, 1200}, ""},
        {{0, 1200}, "0 kbar lies below the 0.001 kbar the model was calibrated from"},
        {{70.5, 1200}, "70.5 kbar lies above the 70 kbar the model was calibrated to"},
        {{80, 600}, "80 kbar lies above the 70 kbar the model was calibrated to, 600 °C lies below the 650 °C the "
                    "model was calibrated from"},
    };
    for (const auto& c : cases) EXPECT_EQ(outsidecalibration(c.point), c.message) << c.point.P << " " << c.point.celsius;
    const std::vector<PathStep> steps = evaluatepath(run(morb).melts.front(), {{{80, 1200}, {5, 1200}}, PathMode::closed, {}});
    ASSERT_FALSE(steps[0].diagnostics.empty());
    EXPECT_EQ(steps[0].diagnostics.front(), outsidecalibration({80, 1200}));
    EXPECT_TRUE(steps[1].diagnostics.empty());
}

TEST(Path, ALineRunsEvenlyFromEndToEnd) {
    const std::vector<PathPoint> line = pathline({10, 1300}, {0.001, 1150}, 50);
    ASSERT_EQ(line.size(), 50u);
    EXPECT_EQ(line.front(), (PathPoint{10, 1300}));
    EXPECT_EQ(line.back(), (PathPoint{0.001, 1150}));
    for (std::size_t i = 1; i < line.size(); ++i) {
        EXPECT_NEAR(line[i].P - line[i - 1].P, -9.999 / 49, 1e-12);
        EXPECT_NEAR(line[i].celsius - line[i - 1].celsius, -150.0 / 49, 1e-12);
    }
}

TEST(PathText, PointsAreKbarColonCelsiusSeparatedByCommas) {
    const struct {
        std::string text;
        std::vector<PathPoint> points;  // empty: refused
    } cases[] = {
        {"10:1300,5:1250,0.001:1200", {{10, 1300}, {5, 1250}, {0.001, 1200}}},
        {"10:1300", {{10, 1300}}},
        {"0:-272", {{0, -272}}},
        {"1e1:1.3e3", {{10, 1300}}},
        {"", {}},
        {"10", {}},
        {"10:1300,", {}},
        {"10:1300;5:1250", {}},
        {"10:1300:5", {}},
        {" 10:1300", {}},
        {"-1:1300", {}},
        {"10:-273", {}},
        {"10:nan", {}},
        {"10:1e400", {}},
    };
    for (const auto& c : cases) {
        const auto points = parsepathpoints(c.text);
        if (c.points.empty())
            EXPECT_FALSE(points) << '"' << c.text << '"';
        else
            EXPECT_EQ(points, c.points) << '"' << c.text << '"';
    }
}

class PathFile : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(owntestdir());
    }
    std::string write(const std::string& text) {
        const std::string path = (owntestdir() / "path.csv").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(PathFile, ColumnsInTheirOwnUnitsGiveKbarAndCelsius) {
    const std::vector<PathPoint> points =
        readpathfile(write("depth,P (MPa),T (K),note\n30,1000,1573.15,deep\n0,0.1,1473.15,\n"));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_DOUBLE_EQ(points[0].P, 10);
    EXPECT_DOUBLE_EQ(points[0].celsius, 1300);
    EXPECT_DOUBLE_EQ(points[1].P, 0.001);
    EXPECT_DOUBLE_EQ(points[1].celsius, 1200);
}

TEST_F(PathFile, WithoutAPairOrWithARowMissingOneIsRefused) {
    for (const std::string& text : {std::string("P_kbar,depth\n1,2\n"), std::string("P,T_C\n1,1200\n"),
                                    std::string("P_kbar,T_C\n"), std::string("P_kbar,T_C\n1,1200\n2,\n"),
                                    std::string("P_kbar,T_C\n1,1200\n-2,1100\n")})
        EXPECT_THROW(readpathfile(write(text)), TableError) << text;
}

// The run carries every record along the path, on any number of threads alike.
TEST(Path, ARunHandsEachRecordsStepsToItsObserver) {
    RunSettings settings;
    settings.path = PathSettings{pathline({10, 1300}, {0.001, 1150}, 5), PathMode::closed, {}};
    const Kept one = run(morb + andesite, settings);
    settings.jobs = 2;
    const Kept two = run(morb + andesite, settings);
    ASSERT_EQ(one.paths.size(), 2u);
    ASSERT_EQ(two.paths.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(one.paths[i].size(), 5u);
        for (std::size_t k = 0; k < 5; ++k)
            expectsamebits(one.paths[i][k].solution.roots.front(), two.paths[i][k].solution.roots.front(), "jobs");
        EXPECT_EQ(one.paths[i][4].melt.title, one.melts[i].title);
    }
}

}  // namespace
