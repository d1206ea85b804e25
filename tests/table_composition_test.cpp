// Spreadsheets and their equivalent composition files: the numbers written
// read back as the very doubles of the records.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "table/compositionnumbers.h"
#include "table/compositionwriter.h"
#include "table/headers.h"
#include "table/tablefile.h"
#include "table/tablerecords.h"
#include "textio/compositionfile.h"
#include "textio/decimal.h"
#include "textio/linereader.h"
#include "textio/textprims.h"
#include "tabletext.h"

namespace {

TEST(CompositionNumbers, Text) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0, "0"}, {-0.0, "-0"}, {5, "5"}, {-3, "-3"}, {50.55, "50.55"}, {1200.15, "1200.15"}, {0.07, "0.07"},
        {0.00012, "0.00012"}, {1e-5, "0.00001"}, {1.5e-20, "0.000000000000000000015"}, {123456789, "123456789"},
        {1e15, "1000000000000000"}, {50.549999999999997, "50.55"}, {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.3333333333333"},
        {2.0 / 3, "0.6666666666667"}, {9.99999999999999, "10"}, {1473.15 - 273.15, "1200"},
        {1234567.891234567, "1234567.891235"},
    };
    for (const auto& c : cases) EXPECT_EQ(compositiontext(c.x), c.text) << c.x;
}

// Doubles of all sizes that wt %, kbar and °C come in, and the decimals
// typed into spreadsheets.
std::vector<double> samples() {
    std::vector<double> values;
    std::mt19937_64 random(14);
    std::uniform_real_distribution<double> mantissa(1, 10);
    for (int e = -25; e <= 8; ++e)
        for (int i = 0; i < 300; ++i) values.push_back(mantissa(random) * std::pow(10.0, e));
    for (int n = 0; n <= 10000; ++n) values.push_back(n / 100.0);
    for (int n = 0; n <= 2000; ++n) values.push_back(n / 1000.0);
    return values;
}

TEST(CompositionNumbers, ReadBackAsTheSameDoubles) {
    for (double x : samples()) {
        const double oxide = oxidevalue(x);
        bool notnumeric = false;
        ASSERT_EQ(getreal(compositiontext(oxide), notnumeric), oxide) << compositiontext(x);
        ASSERT_FALSE(notnumeric);
        ASSERT_EQ(oxidevalue(oxide), oxide);
        ASSERT_NEAR(oxide, x, std::abs(x) * 1e-12);

        const double condition = conditionvalue(x);
        ASSERT_EQ(parsedecimal(compositiontext(condition)), condition) << compositiontext(x);
        ASSERT_EQ(conditionvalue(condition), condition);
    }
}

// What a spreadsheet of few digits holds is what a composition file gives to
// the same text.
TEST(CompositionNumbers, OxidesAsTheCompositionFileReadsThem) {
    for (const char* text : {"0.07", "0.11", "0.14", "50.55", "0.007", "0.0003", "14.9", "1.62"}) {
        bool notnumeric = false;
        EXPECT_EQ(oxidevalue(*parsedecimal(text)), getreal(text, notnumeric)) << text;
    }
}

std::string fixture(const std::string& name) { return QUORVEX_SOURCE_DIR "/tests/fixtures/tables/" + name; }

std::string filetext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// A record of a composition file read as a run reads it.
struct CompositionRecord {
    std::string title;
    double P, T;  // kbar, °C
    realvec values;
};

std::vector<CompositionRecord> readcomposition(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    LineReader in(file);
    stringvec names;
    int count = 0;
    readnames(in, names, count);
    EXPECT_EQ(count, oxidecount);
    for (int k = 1; k <= oxidecount; ++k) EXPECT_EQ(names[k], oxidenames[k]);
    std::vector<CompositionRecord> records;
    for (CompositionRecord r; !readtitle(in, r.title);) {
        r.P = readnumber(in, "pressure", path);
        r.T = readnumber(in, "temperature", path);
        readreals(in, r.values, count);
        EXPECT_EQ(count, oxidecount) << r.title;
        records.push_back(r);
    }
    return records;
}

TEST(TableFixtures, RecordsAreThoseOfTheEquivalentCompositionFile) {
    const struct {
        const char* table;
        TableOptions options;
        const char* composition;
        std::size_t warnings;
    } cases[] = {
        {"liq_kelvin.csv", {}, "liq_kelvin_composition.txt", 1},
        {"feot_ratio.csv", {}, "feot_ratio_composition.txt", 0},
        {"database.csv", {1.0, 1180.0, 0.15}, "database_composition.txt", 4},
        {"semicolon.csv", {}, "semicolon_composition.txt", 0},
        {"workbook.xlsx", {}, "workbook_composition.txt", 1},
    };
    for (const auto& c : cases) {
        TableRecords read = recordsof(*opentable(fixture(c.table)), c.options);
        requireconditions(read);
        EXPECT_TRUE(read.errors.empty()) << c.table;
        EXPECT_EQ(read.warnings.size(), c.warnings) << c.table;

        const auto expected = readcomposition(fixture(c.composition));
        ASSERT_EQ(read.records.size(), expected.size()) << c.table;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const TableRecord& r = read.records[i];
            const CompositionRecord& e = expected[i];
            EXPECT_EQ(r.title, e.title) << c.table;
            EXPECT_EQ(bits(*r.P), bits(e.P)) << c.table << " " << r.title;
            EXPECT_EQ(bits(*r.T), bits(e.T)) << c.table << " " << r.title;
            for (int k = 1; k <= oxidecount; ++k)
                EXPECT_EQ(bits(r.oxidewt[k]), bits(e.values[k])) << c.table << " " << r.title << " " << oxidenames[k];
        }

        std::ostringstream written;
        writecomposition(written, read.records);
        EXPECT_EQ(written.str(), filetext(fixture(c.composition))) << c.table;
    }
}

}  // namespace
