// Rows of a spreadsheet read into records: iron conventions, units, defaults
// and the cells that are no numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tabletext.h"
#include "table/headers.h"
#include "table/ironsplit.h"
#include "table/tableerror.h"
#include "table/tablerecords.h"

namespace {

// Feeds small tables through recordsof and checks the records, errors, warnings and counts that
// come back. A header that cannot serve throws TableError and ends the whole table; a bad cell
// costs its own row, which gives errors instead of a record while the others go on.
// requireconditions is a second step, called after reading, that takes out records still without a
// pressure or temperature. readsummary words the counts of iron and of rows passed over. Rows are
// numbered with the header as row 1.
TableRecords readtext(const std::string& csv, const TableOptions& options = {}) { return recordsof(csv, options); }

// Keeps the order of the messages, so that comparing two lists checks the wording, the count and
// the sequence at once.
std::vector<std::string> texts(const std::vector<RowMessage>& messages) {
    std::vector<std::string> result;
    for (const RowMessage& m : messages) result.push_back(m.text);
    return result;
}

TEST(TableRecords, IronConventionsRefused) {
    // Total iron cannot be split without a ratio, and a ratio alone has nothing to split, so the
    // header itself is refused. With FeOT and Fe2O3T together the complaint is the missing ratio,
    // not a clash, since a row may fill either.
    const struct {
        std::string header;
        // The members are the pressure, the temperature and the ferric ratio for every row, in
        // that order.
        TableOptions options;
        std::string message;
    } cases[] = {
        {"SiO2,MgO,Fe3FeT", {},
         "column 'Fe3FeT' gives a ferric ratio, which splits total iron, but no column gives iron (FeO, Fe2O3, FeOT "
         "or Fe2O3T)"},
        {"SiO2,FeOt", {},
         "total iron 'FeOt' needs a ferric ratio to be split into FeO and Fe2O3: add a column Fe3FeT (Fe3+/FeTot, 0 "
         "to 1) or give one ratio for every row (--fe3 0.15)"},
        {"SiO2,fe2o3t", {}, "total iron 'fe2o3t' needs a ferric ratio"},
        {"SiO2,FeOT,Fe2O3T", {}, "total iron 'FeOT' needs a ferric ratio"},
        {"SiO2,FeOT", {std::nullopt, std::nullopt, 1.5}, "the ferric ratio for every row, 1.5, lies outside 0 to 1"},
    };
    for (const auto& c : cases) {
        try {
            readtext(c.header + "\n", c.options);
            ADD_FAILURE() << c.header << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.header;
        }
    }
}

TEST(TableRecords, IronConventionsAccepted) {
    const TableOptions fe3{std::nullopt, std::nullopt, 0.2};
    const struct {
        std::string csv;
        TableOptions options;
        // Ratio 0 leaves the total as FeO, 9.2; ratio 1 turns it all into Fe2O3, 9.2 x 1.11114 =
        // 10.222488. A total of 0 gives 0 and 0 whatever the ratio. FeO without Fe2O3 stays FeO
        // here because no ratio is given.
        double feo, fe2o3;  // of the single record; < 0: split, checked elsewhere
    } cases[] = {
        {"SiO2,FeO,Fe2O3\n50,8.1,1.5\n", {}, 8.1, 1.5},
        {"SiO2,Fe2O3,FeO\n50,1.5,8.1\n", {}, 8.1, 1.5},
        {"SiO2,FeO\n50,9.2\n", {}, 9.2, 0},
        {"SiO2,Fe2O3\n50,9.2\n", {}, 0, 9.2},
        {"SiO2,MgO\n50,9.2\n", {}, 0, 0},
        {"SiO2,FeO,Fe2O3\n50,8.1,1.5\n", fe3, 8.1, 1.5},  // the ratio is for total iron alone
        {"SiO2,FeOT,Fe3FeT\n50,9.2,0\n", {}, 9.2, 0},
        {"SiO2,FeOT,Fe3FeT\n50,9.2,1\n", {}, 0, 9.2 * 1.11114},
        {"SiO2,FeOT,Fe3FeT\n50,0,0.3\n", {}, 0, 0},
    };
    for (const auto& c : cases) {
        const TableRecords read = readtext(c.csv, c.options);
        ASSERT_EQ(read.records.size(), 1u) << c.csv;
        EXPECT_DOUBLE_EQ(read.records[0].oxidewt[FeO], c.feo) << c.csv;
        EXPECT_DOUBLE_EQ(read.records[0].oxidewt[Fe2O3], c.fe2o3) << c.csv;
        EXPECT_EQ(read.records[0].oxidewt[SiO2], 50) << c.csv;
    }
}

// Each row gives its iron by the cells it fills; only a row that fills both
// ways and disagrees with itself is refused, naming its columns.
TEST(TableRecords, IronPerRow) {
    // A case fills the six cells after Sample, so its second cell is FeO, the third Fe2O3, then
    // come FeOT, Fe2O3T and Fe3FeT.
    const std::string header = "Sample,SiO2,FeO,Fe2O3,FeOT,Fe2O3T,Fe3FeT\n";
    const double unsplit = -1;  // total iron split at the ratio: checked by its sum
    const struct {
        std::string cells;
        // Where a row fills both ways and they agree, the way is given, and the FeO and Fe2O3
        // cells are kept as they are. For a refused row this member and the amounts are not looked
        // at.
        IronWay way;
        double feo, fe2o3;  // of the record read
        // For 8.1 and 1.5 the iron as FeO is 8.1 + 1.5 / 1.11114 = 9.45, which agrees with FeOT
        // 9.45 but not 10.2; the ratio is 1.35 / 9.45 = 0.143, within 0.02 of 0.14 but not of 0.5.
        // Fe2O3T 12 is 10.80 as FeO, too far from FeOT 9, while 10.22 is 9.198 and passes for 9.2.
        std::string error;  // of a row refused
    } cases[] = {
        {"50,8.1,1.5,,,", IronWay::given, 8.1, 1.5, ""},
        {"50,9.2,,,,", IronWay::given, 9.2, 0, ""},
        {"50,,,9.2,,0.2", IronWay::total, unsplit, 0, ""},
        {"50,n.d.,-,9.2,,0.2", IronWay::total, unsplit, 0, ""},
        {"50,,,,10.222488,0.2", IronWay::total, unsplit, 0, ""},
        {"50,8.1,1.5,9.45,,", IronWay::given, 8.1, 1.5, ""},       // the total agrees
        {"50,9.2,,9.2,,", IronWay::given, 9.2, 0, ""},              // FeO holds all the iron
        {"50,8.1,1.5,,,0.14", IronWay::given, 8.1, 1.5, ""},       // so does the ratio, to 0.02
        {"50,,,9.2,10.22,0.2", IronWay::total, unsplit, 0, ""},          // the two totals agree
        {"50,,,,,", IronWay::none, 0, 0, ""},
        {"50,8.1,1.5,10.2,,", IronWay::given, 0, 0,
         "row 2: the iron is given both ways, and they disagree: 'FeO' and 'Fe2O3' make 9.45 wt % total iron as FeO, "
         "'FeOT' gives 10.20; leave one way empty in this row, or correct it"},
        {"50,8.1,,,10,", IronWay::given, 0, 0,
         "row 2: the iron is given both ways, and they disagree: 'FeO' make 8.10 wt % total iron as FeO, 'Fe2O3T' "
         "gives 9.00"},
        {"50,8.1,1.5,,,0.5", IronWay::given, 0, 0,
         "row 2: the iron is given both ways, and they disagree: 'FeO' and 'Fe2O3' make Fe3+/FeTot 0.14, 'Fe3FeT' "
         "gives 0.50"},
        {"50,,,9,12,0.2", IronWay::total, 0, 0,
         "row 2: the iron is given both ways, and they disagree: 'FeOT' and 'Fe2O3T' are not the same total iron"},
        // A cell that is no number is told of once, wherever it is read.
        {"50,8.1,x,9.45,,", IronWay::given, 0, 0, "row 2, column 'Fe2O3': 'x' is no number"},
        {"50,8.1,1.5,x,,", IronWay::given, 0, 0, "row 2, column 'FeOT': 'x' is no number"},
        {"50,8.1,1.5,,,x", IronWay::given, 0, 0, "row 2, column 'Fe3FeT': 'x' is no number"},
        {"50,,,x,10.22,0.2", IronWay::total, 0, 0, "row 2, column 'FeOT': 'x' is no number"},
        {"50,,,9.2,x,0.2", IronWay::total, 0, 0, "row 2, column 'Fe2O3T': 'x' is no number"},
    };
    for (const auto& c : cases) {
        const TableRecords read = readtext(header + "a," + c.cells + "\n");
        if (!c.error.empty()) {
            EXPECT_TRUE(read.records.empty()) << c.cells;
            // Exactly one error: an iron cell can take part in more than one comparison, and a bad
            // one must not be reported by each of them.
            ASSERT_EQ(read.errors.size(), 1u) << c.cells;
            EXPECT_EQ(read.errors[0].text.substr(0, c.error.size()), c.error) << c.cells;
            continue;
        }
        ASSERT_EQ(read.records.size(), 1u) << c.cells << ": " << (read.errors.empty() ? "" : read.errors[0].text);
        const TableRecord& r = read.records[0];
        std::array<long, 3> counted = {};
        counted[static_cast<int>(c.way)] = 1;
        EXPECT_EQ(counted, read.ironrows) << c.cells;
        if (c.feo == unsplit) {
            // Fe2O3 / 1.11114 is its iron as FeO, so the sum restores the total. Where both totals
            // are filled, 1e-9 is tight enough to show that FeOT is used, as Fe2O3T 10.22 would
            // give 9.198.
            EXPECT_NEAR(r.oxidewt[FeO] + r.oxidewt[Fe2O3] / 1.11114, 9.2, 1e-9) << c.cells;
            EXPECT_GT(r.oxidewt[Fe2O3], 0) << c.cells;
        } else {
            EXPECT_EQ(r.oxidewt[FeO], c.feo) << c.cells;
            EXPECT_EQ(r.oxidewt[Fe2O3], c.fe2o3) << c.cells;
        }
        // Cells of the way a row does not take are not read, so not warned of.
        for (const RowMessage& w : read.warnings)
            EXPECT_EQ(w.text.find("FeOT"), std::string::npos) << c.cells << ": " << w.text;
    }
}

// Rows of both ways in one file, counted for the summary; a row of total iron
// without a ratio in a file that has no ratio column is refused alone.
TEST(TableRecords, IronWaysMixedInOneFile) {
    // The header has FeO and Fe2O3 beside FeOT, so the file is not refused for want of a ratio, as
    // 'SiO2,FeOT' alone is. Row b, the third of the file, is.
    const TableRecords read = readtext("Sample,SiO2,FeO,Fe2O3,FeOT\na,50,8,1.5,\nb,50,,,9\nc,50,9,,\n");
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(texts(read.errors), std::vector<std::string>{"row 3: total iron 'FeOT' and no ferric ratio to split "
                                                          "it: add a column Fe3FeT or give one ratio for every row "
                                                          "(--fe3 0.15)"});
    // With a ratio of 0.2 for every row, b is split. Rows a and c count as given, and d fills no
    // iron cell and counts as none, which makes the 2, 1 and 1 of the summary.
    const TableRecords split = readtext("Sample,SiO2,FeO,Fe2O3,FeOT\na,50,8,1.5,\nb,50,,,9\nc,50,9,,\nd,51,,,\n",
                                        {std::nullopt, std::nullopt, 0.2});
    ASSERT_EQ(split.records.size(), 4u);
    EXPECT_EQ(readsummary(split.ironrows, split.withoutanalyses),
              "iron as FeO and Fe2O3 in 2 rows, as total iron split at a ratio in 1 row, none in 1 row");
}

// In a file of decimal commas a number written with a point is read with the
// point as the decimal point; where that makes it implausible for its
// column, the point may have separated thousands, and the cell is named.
TEST(TableRecords, PointsInADecimalCommaFile) {
    const struct {
        std::string header, cell;
        // A warning needs both a point in the cell and a value beyond its column's limit. '350' is
        // too cold but has no point; '150.000' in P_bar is 0.15 kbar and plausible. For T_K the
        // converted value is checked, 1.473 - 273.15 = -271.677 °C.
        std::string warning;  // empty: none
    } cases[] = {
        {"T_C", "1.250", "row 2, column 'T_C': '1.250' reads as 1.25 \u00b0C, below 400 \u00b0C: this file writes "
                         "decimal commas, so the point may separate thousands; if so, leave it out"},
        {"T_K", "1.473", "row 2, column 'T_K': '1.473' reads as -271.677 \u00b0C, below 400 \u00b0C"},
        {"T_C", "1250", ""},
        {"T_C", "1250,5", ""},
        {"T_C", "350", ""},      // implausible, but written without a point
        {"T_C", "1.250,5", ""},  // no number at all: an error of its own
        {"P_kbar", "150.5", "row 2, column 'P_kbar': '150.5' reads as 150.5 kbar, above 100 kbar"},
        {"P_kbar", "1.500", ""},
        {"P_bar", "150.000", ""},
        {"SiO2", "105.2", "row 2, column 'SiO2': '105.2' reads as 105.2 wt %, above 100 wt %"},
        {"SiO2", "1.050", ""},
        {"FeOT", "120.5", "row 2, column 'FeOT': '120.5' reads as 120.5 wt %, above 100 wt %"},
    };
    const TableOptions given{1.0, 1200.0, 0.2};
    // The row's own: an option its column makes unused is told of on the header's.
    const auto rowwarnings = [&](const std::string& csv) {
        std::vector<std::string> found;
        for (const RowMessage& w : readtext(csv, given).warnings)
            if (w.row == 2) found.push_back(w.text);
        return found;
    };
    for (const auto& c : cases) {
        // The semicolon as separator is what makes the commas decimal. SiO2 cannot stand twice in
        // a header, so when it is the column tested, its cell takes the place of the 50.
        const std::string head = c.header == "SiO2" ? "Sample;SiO2" : "Sample;SiO2;" + c.header;
        const std::string row = c.header == "SiO2" ? "a;" + c.cell : "a;50;" + c.cell;
        const std::vector<std::string> found = rowwarnings(head + "\n" + row + "\n");
        if (c.warning.empty()) {
            EXPECT_TRUE(found.empty()) << c.header << " " << c.cell << ": " << found[0];
        } else {
            ASSERT_EQ(found.size(), 1u) << c.header << " " << c.cell;
            EXPECT_EQ(found[0].substr(0, c.warning.size()), c.warning);
        }
        // With points for decimals there is nothing to tell.
        std::string pointrow = row;
        // Swapping the separators turns the same table into one with decimal points. Cells that
        // hold a comma are left out below, since they would fall into two cells.
        std::replace(pointrow.begin(), pointrow.end(), ';', ',');
        std::string pointhead = head;
        std::replace(pointhead.begin(), pointhead.end(), ';', ',');
        if (c.cell.find(',') == std::string::npos) {
            EXPECT_TRUE(rowwarnings(pointhead + "\n" + pointrow + "\n").empty()) << c.cell;
        }
    }
}

TEST(TableRecords, RatioFromItsColumnOrTheOption) {
    // B and C have no ratio, blank and n.d., which is an error without the option and is filled by
    // it. D and E give one that cannot be used, 1.2 and 'abc', and are refused with or without the
    // option.
    const std::string csv = "Sample,SiO2,FeOT,Fe3FeT\nA,50,10,0.1\nB,50,10,\nC,50,10,n.d.\nD,50,10,1.2\nE,50,10,abc\n";
    const TableRecords without = readtext(csv);
    EXPECT_EQ(texts(without.errors), (std::vector<std::string>{
                                         "row 3, column 'Fe3FeT': no ferric ratio, and none given for every row (--fe3)",
                                         "row 4, column 'Fe3FeT': no ferric ratio, and none given for every row (--fe3)",
                                         "row 5, column 'Fe3FeT': Fe3+/FeTot 1.2 lies outside 0 to 1",
                                         "row 6, column 'Fe3FeT': 'abc' is no number"}));
    ASSERT_EQ(without.records.size(), 1u);

    // The option equals A's own ratio, so B and C must come out with exactly the same FeO and
    // Fe2O3 as A.
    const TableRecords with = readtext(csv, {std::nullopt, std::nullopt, 0.1});
    ASSERT_EQ(with.records.size(), 3u);
    EXPECT_EQ(with.records[1].oxidewt[FeO], with.records[0].oxidewt[FeO]);
    EXPECT_EQ(with.records[2].oxidewt[Fe2O3], with.records[0].oxidewt[Fe2O3]);
    EXPECT_TRUE(with.warnings.empty());  // a ratio not given is no amount counted as 0
}

TEST(TableRecords, BadCells) {
    // There are three outcomes: a number is read; a blank, a mark such as n.d. or '<' with a
    // number, and a negative amount count as 0 with a warning; other cells are errors that skip
    // the row. '<LOD' has no number after the sign, and '1e999' is too large for a double.
    const struct {
        std::string cell;
        double value;         // when the row is read
        // One case passes the length 3 to std::string, because the literal would otherwise end at
        // its NUL.
        std::string message;  // warning of a read row, or error of a skipped one
        bool skipped;
    } cases[] = {
        {"0.5", 0.5, "", false},
        {" 0.5 ", 0.5, "", false},
        {"+0.5", 0.5, "", false},
        {"5e-1", 0.5, "", false},
        {"", 0, "row 2, column 'MnO': an empty cell counts as 0", false},
        {"  ", 0, "row 2, column 'MnO': '  ' counts as 0", false},
        {"n.d.", 0, "row 2, column 'MnO': 'n.d.' counts as 0", false},
        {"N.D.", 0, "row 2, column 'MnO': 'N.D.' counts as 0", false},
        {"nd", 0, "row 2, column 'MnO': 'nd' counts as 0", false},
        {"bdl", 0, "row 2, column 'MnO': 'bdl' counts as 0", false},
        {"b.d.l.", 0, "row 2, column 'MnO': 'b.d.l.' counts as 0", false},
        {"BDL", 0, "row 2, column 'MnO': 'BDL' counts as 0", false},
        {"<0.01", 0, "row 2, column 'MnO': '<0.01' counts as 0", false},
        {"< 0.5", 0, "row 2, column 'MnO': '< 0.5' counts as 0", false},
        {"-", 0, "row 2, column 'MnO': '-' counts as 0", false},
        {"\u2014", 0, "row 2, column 'MnO': '\u2014' counts as 0", false},
        {"\u2013", 0, "row 2, column 'MnO': '\u2013' counts as 0", false},
        {"-0.5", 0, "row 2, column 'MnO': negative value -0.5 counts as 0, as in a composition file", false},
        {"n.a.", 0, "row 2, column 'MnO': 'n.a.' is no number", true},
        {"<LOD", 0, "row 2, column 'MnO': '<LOD' is no number", true},
        {"0,5", 0, "row 2, column 'MnO': '0,5' is no number", true},  // a decimal comma only in semicolon files
        {"1.2.3", 0, "row 2, column 'MnO': '1.2.3' is no number", true},
        {"#DIV/0!", 0, "row 2, column 'MnO': '#DIV/0!' is no number", true},
        {"inf", 0, "row 2, column 'MnO': 'inf' is no number", true},
        {"1e999", 0, "row 2, column 'MnO': '1e999' is no number", true},
        // Control bytes shown, so that none reaches a terminal and a NUL cuts
        // no message short; long cells cut.
        {"\t-0.5", 0, "row 2, column 'MnO': negative value \\x09-0.5 counts as 0, as in a composition file", false},
        {std::string("n\0a", 3), 0, "row 2, column 'MnO': 'n\\x00a' is no number", true},
        {"\x1b[2Jx", 0, "row 2, column 'MnO': '\\x1b[2Jx' is no number", true},
        {std::string(1000, 'x'), 0, "row 2, column 'MnO': '" + std::string(256, 'x') + "...' is no number", true},
    };
    for (const auto& c : cases) {
        // The quotes keep '0,5' in one cell of a file separated by commas. Row B is good in each
        // case and shows that a bad row does not stop the reading.
        const TableRecords read = readtext("Sample,SiO2,MnO\nA,50,\"" + c.cell + "\"\nB,51,0.1\n");
        ASSERT_EQ(read.records.size(), c.skipped ? 1u : 2u) << c.cell;  // the other row goes on
        EXPECT_EQ(read.records.back().title, "B") << c.cell;
        const auto& messages = c.skipped ? read.errors : read.warnings;
        EXPECT_EQ(texts(messages), c.message.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.message}) << c.cell;
        if (c.skipped) {
            EXPECT_TRUE(read.warnings.empty()) << c.cell;
        } else {
            EXPECT_EQ(read.records[0].oxidewt[MnO], c.value) << c.cell;
        }
    }
}

TEST(TableRecords, SkippedRowsTellEveryBadCellAndNoWarning) {
    // The blank MnO cell would give a warning in a row that is read, but this row is refused, so
    // nothing is counted as 0. Checking goes on after 'x', so that the user learns of 'y' in the
    // same run.
    const TableRecords read = readtext("Sample,SiO2,MnO,MgO,CaO\nA,x,,y,11\n");
    EXPECT_TRUE(read.records.empty());
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(texts(read.errors), (std::vector<std::string>{"row 2, column 'SiO2': 'x' is no number",
                                                            "row 2, column 'MgO': 'y' is no number"}));
}

TEST(TableRecords, DecimalCommaInSemicolonFiles) {
    const TableRecords read = readtext("Sample;SiO2;MnO;P_kbar;T_C\nA;50,25;<0,01;2,5;1200,5\n");
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].oxidewt[SiO2], 50.25);
    EXPECT_EQ(read.records[0].oxidewt[MnO], 0);
    EXPECT_EQ(read.records[0].P, 2.5);
    EXPECT_EQ(read.records[0].T, 1200.5);
}

TEST(TableRecords, PressureAndTemperatureUnits) {
    const struct {
        std::string header, cell;
        // Compared exactly after conversion: 250 MPa is 2.5 kbar and 1473 K is 1199.85 °C. The
        // condition that the header does not give comes from the options, 10 kbar or 1200 °C.
        double P, T;  // kbar, °C
    } cases[] = {
        {"P_kbar", "5", 5, 1200}, {"P (kbar)", "5", 5, 1200}, {"P_MPa", "500", 5, 1200}, {"P_MPa", "1", 0.01, 1200},
        {"P (GPa)", "0.5", 5, 1200}, {"P_GPa", "0.3", 3, 1200}, {"P_bar", "5000", 5, 1200},
        {"Pressure (MPa)", "250", 2.5, 1200}, {"T_C", "1150", 10, 1150}, {"T (\u00b0C)", "1150.5", 10, 1150.5},
        {"T_K", "1473.15", 10, 1200}, {"T (K)", "1423.15", 10, 1150}, {"T_K", "1473", 10, 1199.85},
    };
    for (const auto& c : cases) {
        const TableRecords read = readtext("SiO2," + c.header + "\n50," + c.cell + "\n", {10.0, 1200.0, {}});
        ASSERT_EQ(read.records.size(), 1u) << c.header;
        EXPECT_EQ(read.records[0].P, c.P) << c.header << " " << c.cell;
        EXPECT_EQ(read.records[0].T, c.T) << c.header << " " << c.cell;
    }
}

TEST(TableRecords, ConditionsFromColumnsOrDefaults) {
    // Rows 2 to 6: A is complete, B lacks the pressure, C the temperature and D both, by marks; E
    // has a negative pressure, which is kept as a number.
    const std::string csv = "Sample,SiO2,P_kbar,T_C\nA,50,5,1200\nB,50,,1200\nC,50,5,\nD,50,n.d.,-\nE,50,-3,1200\n";
    TableRecords bare = readtext(csv);
    EXPECT_TRUE(bare.errors.empty());
    ASSERT_EQ(bare.records.size(), 5u);
    // A missing condition stays without a value instead of becoming 0 as a missing oxide does, so
    // that requireconditions can tell it from a pressure of 0.
    EXPECT_FALSE(bare.records[1].P);
    EXPECT_TRUE(bare.warnings.empty()) << "a negative pressure is the record's warning, not its cell's";
    // Changes the records in place: those without a condition leave the list and become errors,
    // one for each condition missing, so row 5 has two. A and E remain, which is why records[1] is
    // E with -3.
    requireconditions(bare);
    EXPECT_EQ(texts(bare.errors),
              (std::vector<std::string>{
                  "row 3: no pressure; give it in a column such as P_kbar, or one for every row (--pressure)",
                  "row 4: no temperature; give it in a column such as T_C, or one for every row (--temperature)",
                  "row 5: no pressure; give it in a column such as P_kbar, or one for every row (--pressure)",
                  "row 5: no temperature; give it in a column such as T_C, or one for every row (--temperature)"}));
    ASSERT_EQ(bare.records.size(), 2u);
    EXPECT_EQ(bare.records[1].P, -3);

    TableRecords filled = readtext(csv, {7.5, 1100.0, {}});
    requireconditions(filled);
    EXPECT_TRUE(filled.errors.empty());
    ASSERT_EQ(filled.records.size(), 5u);
    const double P[] = {5, 7.5, 5, 7.5, -3}, T[] = {1200, 1200, 1100, 1100, 1200};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(filled.records[i].P, P[i]) << i;
        EXPECT_EQ(filled.records[i].T, T[i]) << i;
    }

    // No columns at all: the defaults for every row, nothing without them.
    TableRecords none = readtext("SiO2\n50\n51\n");
    requireconditions(none);
    EXPECT_EQ(none.errors.size(), 4u);
    EXPECT_TRUE(none.records.empty());
}

TEST(TableRecords, TitlesAsACompositionFileHoldsThem) {
    // The CR and LF inside quotes turn into two spaces, and the commas and spaces around 'basalt'
    // are stripped, while the comma inside 'a, b' stays. A title of '*' or a blank one gives way
    // to the row's number. The quoted line break starts no new row, so '*' is in row 4.
    const TableRecords read = readtext(
        "Sample,SiO2\nMORB 1,50\n\"two\r\nlines\",50\n*,50\n\" , basalt ,\",50\n,50\n\"a, b\",50\n");
    std::vector<std::string> titles;
    for (const auto& r : read.records) titles.push_back(r.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"MORB 1", "two  lines", "row 4", "basalt", "row 6", "a, b"}));
    EXPECT_EQ(readtext("SiO2,MgO\n50,8\n").records[0].title, "row 2");
}

TEST(TableRecords, OxidesInOxideOrderAndRowNumbers) {
    // Each value is the number of its oxide, 12 under H2O down to 1 under SiO2, so a column put in
    // the wrong place shows as oxidewt[k] different from k. P2O5 with 99 must stay out of the
    // twelve.
    const TableRecords read = readtext(
        "H2O,K2O,Na2O,CaO,MgO,MnO,FeO,Fe2O3,Cr2O3,Al2O3,TiO2,SiO2,P2O5\n\n12,11,10,9,8,7,6,5,4,3,2,1,99\n");
    ASSERT_EQ(read.records.size(), 1u);
    // The blank line gives no record but is still counted, so the data row is row 3.
    EXPECT_EQ(read.records[0].row, 3);
    for (int k = 1; k <= oxidecount; ++k) EXPECT_EQ(read.records[0].oxidewt[k], k) << k;
}

TEST(TableRecords, IgnoredColumnsAreNotRead) {
    const TableRecords read = readtext("SiO2,LOI\n50,xyz\n");
    EXPECT_TRUE(read.errors.empty());
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.records.size(), 1u);
}

// A ratio given as Fe3+/Fe2+ r, as MagmaPandas and tables of experiments give
// it, is Fe3+/FeTot r/(1+r); FeO beside a ratio and no Fe2O3 holds all the
// iron, as a microprobe measures it, and is split at the ratio.
TEST(TableRecords, RatioAsFe3PerFe2AndFeOAsTotalIron) {
    const struct {
        std::string header, ratio;
        // r = 0.25 gives 0.25 / 1.25 = 0.2, and r = 1 gives 1 / 2 = 0.5. As r / (1 + r) stays
        // below 1 however large r is, the refused Fe3Fe2 is a negative one, while Fe3FeT is
        // refused for exceeding 1.
        double fe3fetot;      // the ratio the row's iron is split at
        std::string error;    // of a row refused
    } cases[] = {
        {"FeOT,Fe3Fe2", "0.25", 0.2, ""},
        {"FeOT,Fe3/Fe2", "1", 0.5, ""},
        {"FeOT,Fe3+/Fe2+", "0", 0, ""},
        {"FeO,Fe3Fe2", "0.25", 0.2, ""},
        {"FeO,Fe3FeT", "0.2", 0.2, ""},
        {"FeOT,Fe3Fe2", "-0.5", 0, "row 2, column 'Fe3Fe2': Fe3+/Fe2+ -0.5 is negative"},
        {"FeO,Fe3FeT", "1.5", 0, "row 2, column 'Fe3FeT': Fe3+/FeTot 1.5 lies outside 0 to 1"},
    };
    for (const auto& c : cases) {
        const TableRecords read = readtext("Sample,SiO2," + c.header + "\na,50,10," + c.ratio + "\n");
        if (!c.error.empty()) {
            EXPECT_EQ(texts(read.errors), std::vector<std::string>{c.error}) << c.header;
            continue;
        }
        ASSERT_EQ(read.records.size(), 1u) << c.header << ": " << (read.errors.empty() ? "" : read.errors[0].text);
        const IronSplit split = splitiron(10, c.fe3fetot);
        EXPECT_NEAR(read.records[0].oxidewt[FeO], split.feo, 1e-12) << c.header;
        EXPECT_NEAR(read.records[0].oxidewt[Fe2O3], split.fe2o3, 1e-12) << c.header;
        // Iron under FeO that is split at a ratio counts as total iron, though its column is not
        // named as a total.
        EXPECT_EQ(read.ironrows[static_cast<int>(IronWay::total)], 1) << c.header;
    }
}

// An option for every row that no row takes is said, on the header's row:
// given and not used is never silence.
TEST(TableRecords, OptionsNoRowTakesAreWarnedOf) {
    const TableOptions all{5.0, 1100.0, 0.2};
    const struct {
        std::string csv;
        // One row that takes an option is enough to silence its warning. In the second case the
        // temperature is blank, so 1100 is used and two warnings are left; in the third, row a
        // takes the ratio, row b the pressure, and both the temperature, which has no column.
        std::vector<std::string> warnings;
    } cases[] = {
        {"Sample,SiO2,FeO,Fe2O3,P_kbar,T_C\na,50,8,1.5,1,1200\n",
         {"--fe3 0.2 is used by no row: each row gives its iron as FeO and Fe2O3, or its own ratio",
          "--pressure 5 is used by no row: each row gives its own pressure",
          "--temperature 1100 is used by no row: each row gives its own temperature"}},
        {"Sample,SiO2,FeOT,Fe3FeT,P_kbar,T_C\na,50,9,0.1,1,\n",
         {"--fe3 0.2 is used by no row: each row gives its iron as FeO and Fe2O3, or its own ratio",
          "--pressure 5 is used by no row: each row gives its own pressure"}},
        {"Sample,SiO2,FeOT,Fe3FeT,P_kbar\na,50,9,,1\nb,50,9,0.1,\n", {}},
        {"Sample,SiO2,FeOT\na,50,9\n", {}},
        {"Sample,SiO2\na,x\n", {}},  // nothing read, nothing to say of the options
    };
    for (const auto& c : cases) {
        std::vector<std::string> told;
        for (const RowMessage& w : readtext(c.csv, all).warnings)
            if (w.row == 1) told.push_back(w.text);
        EXPECT_EQ(told, c.warnings) << c.csv;
    }
}

// Rows that hold no number in any oxide column are no analyses: a database's
// references after its data, a note, a row of units. They are passed over,
// counted for the summary, and no error; a row that holds an analysis but
// cannot be read stays one.
TEST(TableRecords, RowsWithoutAnalysesArePassedOver) {
    // Row 2 holds units, row 7 has marks alone under its oxides, and rows 8 and 9 are references:
    // four rows without an analysis. A3 has 'n.a.' under SiO2 but 7.1 under MgO, so it is an
    // analysis that cannot be read, an error. A4 has P2O5 alone, which is enough to count as one.
    const TableRecords read = readtext(
        "CITATION,SAMPLE NAME,SIO2(WT%),MGO(WT%),FEOT(WT%),P2O5(WT%),T_C\n"
        ",,wt%,wt%,wt%,wt%,C\n"
        "[1],A1,50.1,7.5,9.8,0.2,1200\n"
        "[1],A2,n.d.,7.1,,,1200\n"
        "[1],A3,n.a.,7.1,9,0.1,1200\n"
        "[1],A4,,,,0.3,1200\n"
        "[1],note: glass altered,-,n.d.,bdl,,1200\n"
        "References:,,,,,,\n"
        "\"[1] Smith et al. 2015, J. Petrol.\",,,,,,\n",
        {1.0, std::nullopt, 0.15});
    std::vector<std::string> titles;
    for (const TableRecord& r : read.records) titles.push_back(r.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"A1", "A2", "A4"}));
    EXPECT_EQ(texts(read.errors), std::vector<std::string>{"row 5, column 'SIO2(WT%)': 'n.a.' is no number"});
    EXPECT_EQ(read.withoutanalyses.count, 4);
    // A2 and A4 fill no iron cell and make the 'none in 2 rows'; A1 is split at the option's 0.15.
    // Neighbouring rows are joined into one run, 7 to 9.
    EXPECT_EQ(readsummary(read.ironrows, read.withoutanalyses),
              "iron as total iron split at a ratio in 1 row, none in 2 rows; 4 rows without analyses skipped: 2, 7\u20139");

    // Only the runs shown are kept, however many rows are passed over.
    PassedRows many;
    // Fourteen rows in ten runs: eight are shown, and a ninth is kept, which is enough to tell
    // that the list must end in an ellipsis. The count still covers the rows whose runs are
    // dropped.
    for (long row : {3, 5, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23, 24, 25}) many.add(row);
    EXPECT_EQ(many.runs.size(), 9u);
    EXPECT_EQ(readsummary({}, many), "14 rows without analyses skipped: 3, 5\u20137, 9, 11, 13, 15, 17, 19, \u2026");
    PassedRows eight;
    for (long row : {3, 5, 6, 7, 9, 11, 13, 15, 17, 18, 20}) eight.add(row);
    EXPECT_EQ(readsummary({}, eight), "11 rows without analyses skipped: 3, 5\u20137, 9, 11, 13, 15, 17\u201318, 20");
}

// A measured log fO2 outside what experiments on melts reach, or an offset
// from a buffer beyond 20 log units, is no measurement: its row is refused,
// naming the cell.
TEST(TableRecords, MeasuredLogfo2OutsideItsRangeIsRefused) {
    const struct {
        // The limits belong to the range: -40, 10 and -20 are read. An offset has the narrower
        // range, so -35 is refused under dIW though it would pass as a log fO2.
        std::string header, cell, error;  // empty: read
    } cases[] = {
        {"logfO2", "-8.5", ""},
        {"logfO2", "10", ""},
        {"logfO2", "-40", ""},
        {"logfO2", "10.5", "row 2, column 'logfO2': '10.5' lies outside -40 to +10, the log fO2 that experiments on "
                           "melts reach"},
        {"logfO2", "-40.1", "row 2, column 'logfO2': '-40.1' lies outside -40 to +10"},
        {"logfO2", "500", "row 2, column 'logfO2': '500' lies outside -40 to +10"},
        {"logfO2", "-1e308", "row 2, column 'logfO2': '-1e308' lies outside -40 to +10"},
        {"dFROSTQFM", "-20", ""},
        {"dFROSTQFM", "20.5", "row 2, column 'dFROSTQFM': '20.5' lies outside -20 to +20, the offsets from a buffer "
                              "that experiments on melts reach"},
        {"dIW", "-35", "row 2, column 'dIW': '-35' lies outside -20 to +20"},
    };
    for (const auto& c : cases) {
        const TableRecords read = readtext("Sample,SiO2,FeO,Fe2O3,P_kbar,T_C," + c.header + "\na,50,8,2,1,1200," +
                                           c.cell + "\n");
        if (c.error.empty()) {
            ASSERT_EQ(read.records.size(), 1u) << c.cell;
            // The record holds an offset as given; the buffer's own value is added when the melt
            // is made, at the melt's pressure and temperature.
            EXPECT_EQ(read.records[0].measured, std::stod(c.cell));
            continue;
        }
        EXPECT_TRUE(read.records.empty()) << c.cell;
        ASSERT_EQ(read.errors.size(), 1u) << c.cell;
        EXPECT_EQ(read.errors[0].text.substr(0, c.error.size()), c.error);
    }
}

// A row's own uncertainties, each under what it is of; a missing cell gives none.
TEST(TableRecords, UncertaintiesAreTheRowsOwn) {
    const TableRecords read = readtext(
        "SiO2,SiO2_rsd,MgO,MgO_sd,FeOT,FeOT_err,Fe3FeT,Fe3FeT_1sd,P_MPa,P_MPa_sd,T_K,T_K_sd\n"
        "50,2,8,0.3,9,0.4,0.2,0.02,500,50,1473,15\n"
        "50,,8,,9,,0.2,,500,,1473,\n");
    ASSERT_EQ(read.records.size(), 2u) << (read.errors.empty() ? "" : read.errors[0].text);
    // A Deviation is a value and whether it is relative, in %: _rsd sets the flag, while _sd, _err
    // and _1sd do not. The pressure's is scaled like its column, 50 MPa / 100 = 0.5 kbar, but the
    // shift of 273.15 must not be applied to a difference of temperatures.
    const quorvex::Deviations& d = read.records[0].deviations;
    EXPECT_EQ(d.oxides[SiO2], (quorvex::Deviation{2, true}));
    EXPECT_EQ(d.oxides[MgO], (quorvex::Deviation{0.3, false}));
    EXPECT_EQ(d.feotot, (quorvex::Deviation{0.4, false}));
    EXPECT_EQ(d.fe3, (quorvex::Deviation{0.02, false}));
    EXPECT_EQ(d.P, (quorvex::Deviation{0.5, false})) << "50 MPa in kbar";
    EXPECT_EQ(d.T, (quorvex::Deviation{15, false})) << "a step in K is one in degrees C";
    EXPECT_EQ(read.records[1].deviations, quorvex::Deviations{});

    const TableRecords ferric = readtext("SiO2,Fe2O3T,Fe2O3T_sd,Fe3FeT\n50,10,1.11114,0.2\n");
    ASSERT_EQ(ferric.records.size(), 1u);
    EXPECT_NEAR(ferric.records[0].deviations.feotot->value, 1, 1e-15) << "total iron's, as FeO";

    // Of Fe3+/Fe2+ r = 0.25, carried to Fe3+/FeTot 0.2: times (1 - 0.2)^2, or a relative one times 1 - 0.2.
    const TableRecords perfe2 = readtext("SiO2,FeOT,Fe3Fe2,Fe3Fe2_sd\n50,10,0.25,0.05\n");
    ASSERT_EQ(perfe2.records.size(), 1u);
    // The factor is the slope of r / (1 + r), which is 1 / (1 + r)^2 = 1 / 1.5625 = 0.64, and 0.05
    // x 0.64 = 0.032. The relative one below is 10 x 0.8 = 8 %.
    EXPECT_NEAR(perfe2.records[0].deviations.fe3->value, 0.032, 1e-15);
    const TableRecords relative = readtext("SiO2,FeOT,Fe3Fe2,Fe3Fe2_rsd\n50,10,0.25,10\n");
    ASSERT_EQ(relative.records.size(), 1u);
    EXPECT_EQ(relative.records[0].deviations.fe3, (quorvex::Deviation{8, true}));
    // Row 2 could take the ratio of the option, but its uncertainty needs the row's own r, so it
    // is refused. Row 3 has the ratio and no uncertainty, and gives no error.
    const TableRecords unconverted = readtext("SiO2,FeOT,Fe3Fe2,Fe3Fe2_sd\n50,10,,0.05\n50,10,0.2,\n",
                                              {std::nullopt, std::nullopt, 0.2});
    EXPECT_EQ(texts(unconverted.errors),
              std::vector<std::string>{"row 2, column 'Fe3Fe2_sd': an uncertainty of Fe3+/Fe2+ is carried to "
                                       "Fe3+/FeTot at the row's ratio, which it does not give"});

    const struct {
        std::string text, error;
    } refused[] = {
        {"SiO2,SiO2_sd\n50,abc\n", "column 'SiO2_sd': 'abc' is no number"},
        {"SiO2,SiO2_sd\n50,-1\n", "column 'SiO2_sd': an uncertainty cannot be negative"},
    };
    for (const auto& c : refused) {
        const TableRecords bad = readtext(c.text);
        EXPECT_TRUE(bad.records.empty()) << c.text;
        ASSERT_FALSE(bad.errors.empty()) << c.text;
        EXPECT_NE(bad.errors[0].text.find(c.error), std::string::npos) << bad.errors[0].text;
    }
}

}  // namespace
