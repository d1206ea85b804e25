// Spreadsheets run as composition files are: the same report, the header's
// mapping told once the rows are read, and rows that cannot be read failing
// the run once the others are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/crosschecks.h"
#include "run/recordreader.h"
#include "run/runreport.h"
#include "run/tablesource.h"
#include "table/compositionwriter.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "tests/tabletext.h"
#include "tests/testdir.h"
#include "tests/filetext.h"

namespace {

namespace fs = std::filesystem;

// Resolved against the source tree, so the tests find their tables whatever directory they are
// started from. QUORVEX_SOURCE_DIR is joined to the literal after it by the compiler, so the build
// must define it as a quoted string.
fs::path fixture(const std::string& name) { return fs::path(QUORVEX_SOURCE_DIR "/tests/fixtures/tables") / name; }

// Keeps what a run tells its observer, in the order told, so that a test can compare it
// afterwards, even when the run ended in an exception.
struct Heard : RunObserver {
    void mapping(const std::string& summary) override { mappings.push_back(summary); }
    void warning(const InputWarning& w) override { warnings.push_back(w); }
    std::vector<std::string> mappings;
    // Only the title is kept: it is enough to tell which rows got through and in what order.
    void record(const quorvex::Melt& melt, const quorvex::RecordResults&) override { titles.push_back(melt.title); }
    std::vector<InputWarning> warnings;
    std::vector<std::string> titles;
};

// Gives each test an emptied directory of its own. Inputs are put there by copy or write, and the
// reports land beside them, as the checks on t_o.txt rely on.
class TableRun : public testing::Test {
protected:
    // Clearing comes first because an earlier run may have left files here. Nothing is cleared
    // after a test, so the files of a failed one stay to be looked at.
    void SetUp() override {
        dir = owntestdir();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // copy_file throws when the target exists, so a name can be copied only once until the
    // directory is emptied.
    fs::path copy(const std::string& name) {
        fs::copy_file(fixture(name), dir / name);
        return dir / name;
    }
    // Binary mode keeps the line ends exactly as given on every platform. The temporary stream
    // closes at the end of its statement, so the file is complete before the path is returned. An
    // existing file is replaced, which lets the loops below reuse t.csv.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    fs::path dir;
};

TEST_F(TableRun, ReportIsThatOfTheEquivalentCompositionFile) {
    const struct {
        const char* table;
        // In order: pressure in kbar, temperature in °C and ferric ratio, for rows that do not
        // give their own. An empty {} gives none of them.
        TableOptions options;
        const char* composition;
    } cases[] = {
        {"liq_kelvin.csv", {}, "liq_kelvin_composition.txt"},
        {"feot_ratio.csv", {}, "feot_ratio_composition.txt"},
        {"database.csv", {1.0, 1180.0, 0.15}, "database_composition.txt"},
        {"semicolon.csv", {}, "semicolon_composition.txt"},
        {"workbook.xlsx", {}, "workbook_composition.txt"},
    };
    for (const auto& c : cases) {
        // Table and composition file are run with the same job count, so this compares the two
        // kinds of input at one job and at two, not one job against two.
        for (int jobs : {1, 2}) {
            RunSettings settings;
            settings.jobs = jobs;
            settings.table.options = c.options;
            Heard heard;
            const std::string report = runreport(copy(c.table).string(), &heard, settings);
            // The extension is dropped from the report's name: liq_kelvin.csv gives
            // liq_kelvin_o.txt. The composition fixtures have stems of their own, so the two
            // reports do not collide.
            EXPECT_EQ(fs::path(report).filename(), fs::path(c.table).stem().string() + "_o.txt");
            const std::string expected = runreport(copy(c.composition).string(), nullptr, settings);
            EXPECT_EQ(slurp(report), slurp(expected)) << c.table;
            // What the header was taken to mean is told once, and is no warning.
            ASSERT_EQ(heard.mappings.size(), 1u) << c.table;
            // The arrow marks a column's meaning in the mapping, so finding it in a warning below
            // would mean the mapping had leaked into the warnings.
            EXPECT_NE(heard.mappings[0].find("→"), std::string::npos) << heard.mappings[0];
            for (const InputWarning& w : heard.warnings)
                EXPECT_EQ(w.message.find("→"), std::string::npos) << c.table << ": " << w.message;
            // The next job count copies the same two files again, which copy refuses while they
            // exist.
            fs::remove_all(dir);
            fs::create_directories(dir);
        }
    }
}

// A table that cannot be read touches no report; rows that cannot be read are
// skipped, the others written, and the run then fails naming them.
TEST_F(TableRun, RefusedTablesAndSkippedRows) {
    const std::string header = "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,P_kbar,T_C\n";
    const struct {
        const char* name;
        // Rows are counted with the header as row 1, so b is row 3. In the first case its 8 FeO
        // and 1 Fe2O3 make 8 + 0.8998 = 8.90 total iron as FeO, against the 10 given. Row c has
        // total iron alone and is split at the 0.2 ratio. In the number column case b's SiO2 holds
        // a letter O.
        std::string text;
        TableOptions options;
        const char* message;              // part of the error
        std::vector<std::string> written;  // titles in the report; none when no report
    } cases[] = {
        {"iron both ways, disagreeing",
         "Sample,SiO2,FeO,Fe2O3,FeOT,MgO,P_kbar,T_C\na,50,8,1,,7,1,1200\nb,50,8,1,10,7,1,1200\nc,50,,,9,7,1,1200\n",
         {std::nullopt, std::nullopt, 0.2},
         "row 3: the iron is given both ways, and they disagree: 'FeO' and 'Fe2O3' make 8.90 wt % total iron as FeO, "
         "'FeOT' gives 10.00",
         {"a", "c"}},
        {"total iron, no ratio", "Sample,SiO2,FeOT,MgO,P_kbar,T_C\na,50,9,7,1,1200\n", {}, "--fe3", {}},
        {"no oxide in the header", "Basalts of 2024\nSample,SiO2,FeO\na,50,9\n", {}, "names no oxide", {}},
        {"text in a number column",
         header + "a,50,1.6,15,9,7,11,2.7,0.2,1,1200\nb,5O.1,1.6,15,9,7,11,2.7,0.2,1,1200\nc,51,1.6,15,9,7,11,2.7,0.2,1,1200\n",
         {},
         "row 3, column 'SiO2'",
         {"a", "c"}},
        {"no temperature",
         "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,P_kbar,T_C\na,50,1.6,15,9,7,11,2.7,0.2,1,\n"
         "b,50,1.6,15,9,7,11,2.7,0.2,1,1200\n",
         {},
         "no temperature",
         {"b"}},
    };
    for (const auto& c : cases) {
        const fs::path table = write("t.csv", c.text);
        Heard heard;
        try {
            // The options are the middle member of the table settings. A run that returns is a
            // failure in itself, as every case here must end in a TableError, including those that
            // wrote some rows.
            runreport(table.string(), &heard, {.table = {{}, c.options, {}}});
            ADD_FAILURE() << c.name << ": ran";
        } catch (const TableError& e) {
            // The column or row at fault and the path of the table must both be in the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(table.string()), std::string::npos) << e.what();
        }
        // Skipped rows must not reach the observer either, so the titles heard are exactly the
        // rows written.
        EXPECT_EQ(heard.titles, c.written) << c.name;
        EXPECT_EQ(fs::exists(dir / "t_o.txt"), !c.written.empty()) << c.name;
        // Without this the report of the first case would still be there for the second, which
        // expects none. Removing a file that does not exist is no error.
        fs::remove(dir / "t_o.txt");
    }
}

// A clean spreadsheet gives no warning at all; its mapping is told apart.
TEST_F(TableRun, CleanTableWarnsOfNothing) {
    // FEO_T is blank in row a and n.d. in row b. Both count as no value, so the column is told as
    // empty in the mapping and raises no warning.
    const fs::path table = write("t.csv",
                                 "Sample,SiO2,TiO2,Al2O3,FeO,FEO_T,Fe2O3,MnO,MgO,CaO,Na2O,K2O,Cr2O3,H2O,P_kbar,T_C\n"
                                 "a,50,1.6,15,8,,1.2,0.2,7,11,2.7,0.2,0.05,0.3,1,1200\n"
                                 "b,51,1.5,15,7.5,n.d.,1.1,0.2,7,11,2.7,0.2,0.05,0.3,2,1150\n");
    Heard heard;
    runreport(table.string(), &heard);
    // The message is evaluated only when the check fails, that is when there is a first warning to
    // show.
    EXPECT_TRUE(heard.warnings.empty()) << heard.warnings[0].message;
    ASSERT_EQ(heard.mappings.size(), 1u);
    // Columns headed by a plain oxide name are not spelled out; only the others, the ignored
    // column and the way iron was given are told.
    EXPECT_EQ(heard.mappings[0], "'Sample' \u2192 sample name; 'P_kbar' \u2192 pressure, kbar; 'T_C' \u2192 "
                                 "temperature, \u00b0C; empty in every row, ignored: FEO_T; iron as FeO and Fe2O3 in 2 rows");
}

// A row gets the warnings its composition-file equivalent gets, on its row.
TEST_F(TableRun, RecordWarningsAsInTheEquivalentCompositionFile) {
    const std::string header = "Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MgO,CaO,Na2O,K2O,P_kbar,T_C\n";
    const struct {
        std::string row;
        // Each row is made to raise one warning at most. The first sums to 96.7 and raises none;
        // the row without FeO has 58 SiO2 in place of 50 to keep that sum; the last halves every
        // oxide, giving 48.35.
        std::vector<std::string> warnings;  // as the composition file words them
    } cases[] = {
        {"a,50,1.6,15,8,1.2,7,11,2.7,0.2,1,1200", {}},
        {"a,50,1.6,15,8,1.2,7,11,2.7,0.2,1,-300",
         {"temperature -300.0 \u00b0C is at or below -273 \u00b0C, the model's absolute zero: its results are no numbers"}},
        {"a,58,1.6,15,0,1.2,7,11,2.7,0.2,1,1200", {"no FeO: the record's own Fe3+/FeTot is 1 and its own log fO2 infinite"}},
        {"a,50,1.6,15,8,1.2,7,11,2.7,0.2,-1,1200",
         {"pressure -1.0 kbar is negative: every result of this record is no number"}},
        {"a,50,1.6,15,8,1.2,7,11,2.7,0.2,0,1200", {"pressure 0.0 kbar: the CCO buffer needs a positive pressure"}},
        {"a,25,0.8,7.5,4,0.6,3.5,5.5,1.35,0.1,1,1200", {"the oxides sum to 48.35 wt % before normalising to 100"}},
    };
    for (const auto& c : cases) {
        const fs::path table = write("t.csv", header + c.row + "\n");
        Heard fromtable;
        runreport(table.string(), &fromtable);
        std::ostringstream composition;
        // The composition file is made from the same table by the program's own writer, so both
        // runs start from the same records.
        writecomposition(composition, recordsof(*opentable(table.string()), {}).records);
        Heard fromcomposition;
        runreport(write("t.txt", composition.str()).string(), &fromcomposition);
        std::vector<std::string> expected, heard;
        for (const InputWarning& w : fromcomposition.warnings) expected.push_back(w.message);
        for (const InputWarning& w : fromtable.warnings) {
            EXPECT_EQ(w.line, 2) << w.message;
            EXPECT_EQ(w.title, "a") << w.message;
            // Some messages open with the row and some do not. The prefix is seven characters long
            // and is cut off to leave the wording both inputs share.
            heard.push_back(w.message.starts_with("row 2: ") ? w.message.substr(7) : w.message);
        }
        // Both lists are held against the written-out wording, so a change that altered the two in
        // the same way would still be caught.
        EXPECT_EQ(expected, c.warnings) << c.row;
        EXPECT_EQ(heard, c.warnings) << c.row;
    }
}

// Rows without pressure or temperature take the values given for them.
TEST_F(TableRun, ConditionsForRowsWithout) {
    const fs::path table = write("t.csv", "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\na,50,1.6,15,9,7,11,2.7,0.2\n");
    // The same file must fail when no conditions are given, which shows that the next run succeeds
    // through the given values alone.
    EXPECT_THROW(runreport(table.string()), TableError);
    const std::string report = slurp(runreport(table.string(), nullptr, {.table = {{}, {2.0, 1200.0, {}}, {}}}));
    // Pressure and temperature, 2 and 1200, stand before the oxides on the record's line, and the
    // asterisk closes the file.
    const fs::path composition =
        write("c.txt", "SiO2\tTiO2\tAl2O3\tFeO\tMgO\tCaO\tNa2O\tK2O\na\n2\t1200\t50\t1.6\t15\t9\t7\t11\t2.7\t0.2\n*\n");
    EXPECT_EQ(report, slurp(runreport(composition.string())));
}

// Every record of a source, as the run's melts.
// The records of the spreadsheet at path, as a run reads them, and its summary.
std::vector<RecordValues> valuesof(const fs::path& path, const TableSettings& settings, std::string& summary) {
    TableSource table(path.string(), settings, {});
    std::vector<RecordValues> values;
    while (std::optional<RecordValues> v = table.nextvalues()) values.push_back(std::move(*v));
    // Asked for after the last row, because the summary counts rows, as in "in 1 row".
    summary = table.summary();
    return values;
}

// Takes the base class, so spreadsheet and composition reader go through the same loop. It drains
// the source, so it can be called once for each.
std::vector<quorvex::Melt> meltsof(MeltSource& source) {
    std::vector<quorvex::Melt> melts;
    while (std::optional<quorvex::Melt> melt = source.next()) melts.push_back(*melt);
    return melts;
}

// A negative analysis gives one melt however it comes in: from the
// spreadsheet, from its composition file (--to-composition) and as the
// Python module's frames hand it to makemelt, each amount not above 0 as 0.
// The rule is the composition file's, said in the row's warning.
TEST_F(TableRun, NegativeAmountsGiveTheSameMeltByEveryRoute) {
    const fs::path table = write("neg.csv", "Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MnO,MgO,CaO,Na2O,K2O,P2O5,P_kbar,T_C\n"
                                            "neg,50,1.5,15,8,1.5,0.2,-2,11,2.7,0.3,-5,1,1200\n");
    std::vector<InputWarning> warnings;
    TableSource spreadsheet(table.string(), {}, [&](const InputWarning& w) { warnings.push_back(w); });
    const std::vector<quorvex::Melt> fromtable = meltsof(spreadsheet);

    std::string summary;
    std::ostringstream composition;
    CompositionWriter writer(composition);
    for (const RecordValues& v : valuesof(table, {}, summary)) writer.write(v.title, v.P, v.celsius, v.wt);
    // The text is taken from the stream only after the writer has finished.
    writer.finish();
    std::istringstream text(composition.str());
    // The name is only a label here: the text comes from the stream, and no neg.txt is written.
    RecordReader reader(text, "neg.txt", {});
    const std::vector<quorvex::Melt> fromcomposition = meltsof(reader);

    // In the model's order, not the header's: Fe2O3 1.5 comes before FeO 8, and the fourth place
    // is 0 for an oxide without a column here. The zeros for MgO and P2O5 replace -2 and -5.
    const quorvex::OxideValues clipped{50, 1.5, 15, 0, 1.5, 8, 0.2, 0, 11, 2.7, 0.3, 0};
    const std::vector<quorvex::Melt> fromframe{quorvex::makemelt("neg", 1, 1200, clipped, {}, {0, 0})};

    for (const auto* melts : {&fromcomposition, &fromframe}) {
        ASSERT_EQ(fromtable.size(), 1u);
        ASSERT_EQ(melts->size(), 1u);
        const quorvex::Melt &a = fromtable[0], &b = (*melts)[0];
        // Oxides are numbered from 1. The comparison is exact, with no tolerance, so the amounts
        // must also survive being written as text and read back.
        for (int k = 1; k <= oxidecount; ++k) EXPECT_EQ(a.oxidewt[k], b.oxidewt[k]) << k;
        EXPECT_EQ(a.minorwt, b.minorwt);
        // Results are compared as well as amounts. A result that is no number would fail here,
        // since it never equals itself.
        EXPECT_EQ(quorvex::logfo2at(a, a.ownratio), quorvex::logfo2at(b, b.ownratio));
        for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels())
            EXPECT_EQ(m.logfo2(a, a.ownratio), m.logfo2(b, b.ownratio)) << m.name;
    }
    std::vector<std::string> said;
    for (const InputWarning& w : warnings)
        if (w.message.find("negative") != std::string::npos) said.push_back(w.message);
    // Exact wording and order: one warning for each negative cell, MgO before P2O5 as in the
    // header. Other warnings about the row were left out above.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "row 2, column 'MgO': negative value -2 counts as 0, as in a composition file",
                        "row 2, column 'P2O5': negative value -5 counts as 0, as in a composition file"}));
}

// With no Fe2O3 column, FeO beside a ratio for every row (--fe3) is total
// iron, split at it, and the summary says so; it reads as FeOT does.
TEST_F(TableRun, FeOWithARatioForEveryRowIsTotalIron) {
    const std::string rows = "a,50,1.6,15,9,7,11,2.7,0.2,2,1200\n";
    const fs::path feo = write("feo.csv", "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,P_kbar,T_C\n" + rows);
    const fs::path feot = write("feot.csv", "Sample,SiO2,TiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O,P_kbar,T_C\n" + rows);
    TableSettings settings;
    settings.options.fe3 = 0.12;
    std::string summary, totalsummary;
    const std::vector<RecordValues> read = valuesof(feo, settings, summary);
    const std::vector<RecordValues> total = valuesof(feot, settings, totalsummary);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(read[0].wt, total[0].wt);
    // Equal amounts alone would also hold if neither table had been split, so this shows that some
    // of the 9 did become Fe2O3.
    EXPECT_GT(read[0].wt[Fe2O3], 0);
    EXPECT_NE(summary.find("'FeO' taken as total iron, as no column gives Fe2O3: split at the ferric ratio"),
              std::string::npos) << summary;
    // The first mention of Fe2O3 must be the one in the phrase checked above. Were it also listed
    // among the oxides taken as 0 before that, the first position would be smaller and the two
    // would differ.
    EXPECT_EQ(summary.find("Fe2O3"), summary.find("Fe2O3: split")) << "Fe2O3 is not among the oxides taken as 0";
    EXPECT_NE(summary.find("iron as total iron split at a ratio in 1 row"), std::string::npos) << summary;
    // Without the ratio FeO is FeO, as analysed.
    const std::vector<RecordValues> plain = valuesof(feo, {}, summary);
    // at() throws if no row was read, where plain indexing would be undefined.
    EXPECT_EQ(plain.at(0).wt[FeO], 9);
    EXPECT_EQ(plain.at(0).wt[Fe2O3], 0);
}

}  // namespace
