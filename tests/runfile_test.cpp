// Whole runs in memory: composition text in, report text out.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "run/report.h"
#include "run/runfile.h"
#include "textio/errors.h"

namespace {

const std::string names = "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n";
const std::string morb = "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n";
const std::string andesite = "andesite A\n10\t1100\t58.0\t0.9\t17.0\t5.0\t2.0\t3.5\t7.0\t3.5\t1.5\t1.0\n";

std::string run(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    runfile(in, "in.txt", out);
    return out.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) result.push_back(l);
    return result;
}

// The blocks of a report, one per record, each from its rule line to its table's last row.
std::vector<std::string> blocks(const std::string& report) {
    std::vector<std::string> result;
    const std::string rule(80, '_');
    for (std::size_t p = report.find(rule); p != std::string::npos;) {
        const std::size_t next = report.find(rule, p + 1);
        std::string block = report.substr(p, next == std::string::npos ? next : next - p);
        block.erase(block.find_last_not_of('\n') + 1);
        result.push_back(block);
        p = next;
    }
    return result;
}

std::string linestarting(const std::string& report, const std::string& prefix, int nth = 0) {
    for (const std::string& l : lines(report))
        if (l.rfind(prefix, 0) == 0 && nth-- == 0) return l;
    return "<none>";
}

TEST(Runfile, RecordLayoutIsFixed) {
    const std::string report = run(names + morb + "*\n");
    const std::vector<std::string> l = lines(report);
    // An empty line, four more, the rule: five empty lines before it; the table at the end.
    ASSERT_EQ(l.size(), 1 + 30 + 1 + 14u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l[i], "");
    EXPECT_EQ(l[5], std::string(80, '_'));
    EXPECT_EQ(l[7], "MORB glass 1       5.0 kbar  1250\xC2\xB0" "C");
    EXPECT_EQ(l[9], "oxide    wt %   mol %                            prop         act         var");
    EXPECT_EQ(l[9].size(), 77u);
    for (int row = 0; row < 12; ++row) EXPECT_EQ(l[11 + row].size(), 77u) << row;
    EXPECT_EQ(l[21].substr(0, 41), "  K2O    0.16    0.11                 ctL");
    EXPECT_EQ(l[21].substr(65), "           -");
    EXPECT_EQ(l[24].substr(0, 13), "totals 100.00");
    EXPECT_EQ(l[24], "totals 100.00   100.0");
    EXPECT_EQ(l[27], "");
    EXPECT_EQ(l[28], "Bulk comp for KORVENTHAL:");
    EXPECT_EQ(l[29], "%  H2O  SiO2  Al2O3  CaO   MgO   FeO   K2O  Na2O  TiO2    O  Cr2O3");
    EXPECT_EQ(l[29].size(), 66u);
    EXPECT_EQ(l[30].substr(0, 66).size(), 66u);
    EXPECT_EQ(l[30].substr(66), "   % MORB glass 1");
    EXPECT_EQ(l[31], "");
    EXPECT_EQ(l[32], "Results of changing Fe3/FeT ratio:");
    EXPECT_EQ(l[33], "    Ratio   logfo2   DelQFM   DelNNO   DelCCO     O value");
    const char* ratios[] = {"0.005", "0.010", "0.020", "0.030", "0.050", "0.100",
                            "0.150", "0.200", "0.300", "0.500", "0.800"};
    for (int r = 0; r < 11; ++r) {
        EXPECT_EQ(l[34 + r].size(), 57u);
        EXPECT_EQ(l[34 + r].substr(0, 9), std::string(4, ' ') + ratios[r]);
    }
    EXPECT_EQ(l[45], "");
    EXPECT_EQ(report.back(), '\n');
    EXPECT_EQ(report.find('\r'), std::string::npos);
}

TEST(Runfile, EndMarkerVariants) {
    struct Case {
        std::string title;
        bool ends;
    } cases[] = {{"*", true}, {" * ", true}, {"*,,", true}, {" *, ", true}, {"\t*", true},
                 {"*1", false}, {"* end", false}, {"**", false}};
    for (const Case& c : cases) {
        const std::string input = names + c.title + "\n5 1250 50 1.6 15 8 1.5 7.7 11 2.7 0.2 0.3\n*\n";
        EXPECT_EQ(blocks(run(input)).size(), c.ends ? 0u : 1u) << c.title;
    }
    EXPECT_EQ(run(names + "*\nnever read\n"), "");
}

// The text with each LF replaced by `end`.
std::string withlineends(const std::string& text, const std::string& end) {
    std::string out;
    for (char c : text) out += c == '\n' ? end : std::string(1, c);
    return out;
}

TEST(Runfile, LineEndsAndTokenPlacementGiveTheSameReport) {
    const std::string lf = run(names + morb + andesite + "*\n");
    EXPECT_EQ(run(withlineends(names + morb + andesite + "*", "\r\n")), lf);
    EXPECT_EQ(run(withlineends(names + morb + andesite + "*", "\r")), lf);
    // Pressure alone on a line, and blank lines before it, read alike.
    EXPECT_EQ(run(names + "MORB glass 1\n\n  5\n1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n" + andesite + "*"),
              lf);
}

// A byte order mark before the names line is no part of the first name; it
// would otherwise make SiO2 absent.
TEST(Runfile, AByteOrderMarkBeforeTheNamesIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    const std::string plain = run(names + morb + andesite + "*\n");
    for (const std::string end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : "CR LF");
        EXPECT_EQ(run(mark + withlineends(names + morb + andesite + "*\n", end)), plain);
        // Elsewhere the mark is text: here the start of a title.
        const std::string report = run(withlineends(names + mark + morb + "*\n", end));
        EXPECT_EQ(lines(report)[7], mark + "MORB glass 1       5.0 kbar  1250\xC2\xB0" "C");
    }
    // Before a later name, it leaves that oxide unmatched.
    EXPECT_NE(run("SiO2, " + mark + names.substr(6) + morb + "*\n"), run(names + morb + "*\n"));
}

TEST(Runfile, ColumnsMapByTrimmedExactNames) {
    // Each file reads like the plain one beside it.
    struct Case {
        const char* what;
        std::string file, plain;
    } cases[] = {
        {"no case folding", "sio2 TiO2 Al2O3\nr\n5 1250 50 1.6 15\n*\n", "SiO2 TiO2 Al2O3\nr\n5 1250 0 1.6 15\n*\n"},
        {"quoted names", "\"SiO2\" TiO2 \"Al2O3\"\nr\n5 1250 50 1.6 15\n*\n", "SiO2 TiO2 Al2O3\nr\n5 1250 0 1.6 0\n*\n"},
        {"the later of two columns stands", "SiO2 FeO Al2O3 FeO\nr\n5 1250 50 9 15 7\n*\n",
         "SiO2 FeO Al2O3\nr\n5 1250 50 7 15\n*\n"},
        {"any order, any separators", "Al2O3,,SiO2\tFeO\nr\n5 1250 15,50\t7\n*\n", "SiO2 FeO Al2O3\nr\n5 1250 50 7 15\n*\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.file), run(c.plain)) << c.what;
    EXPECT_EQ(linestarting(run(cases[0].file), " SiO2").substr(5, 8), "    0.00");
}

TEST(Runfile, ExtraNamesAndValuesAreReadAndIgnored) {
    const std::string base = run(names + morb + "*\n");
    // Thirteen names and values: the thirteenth is read and not used.
    EXPECT_EQ(run("SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O, MnO, Cr2O3, Cr2O3\n"
                  "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3 0 0 99\n*\n"),
              base);
    // Values beyond the named columns are read and ignored.
    EXPECT_EQ(run(names + "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3 42 43 44\n*\n"), base);
    // A negative value counts as absent.
    EXPECT_EQ(run(names + "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n*\n"),
              run("SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O, MnO\n"
                  "MORB glass 1\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3 -0.5\n*\n"));
}

TEST(Runfile, NothingOfOneRecordLeaksIntoTheNext) {
    const std::string r2 = andesite;
    const std::string plain = run(names + morb + r2 + "*\n");
    struct Case {
        const char* what;
        std::string between;
    } cases[] = {
        {"a record of zeros", "zeros\n5 1250 0 0 0 0 0 0 0 0 0 0\n"},
        {"a record in fractions", "fractions\n5 1250 0.502 0.016 0.149 0.081 0.015 0.077 0.114 0.027 0.0016 0.003\n"},
        {"a short record", "short\n5 1250 50 1 15 9\n"},
    };
    for (const Case& c : cases) {
        const std::string report = run(names + morb + c.between + r2 + "*\n");
        const auto b = blocks(report);
        ASSERT_EQ(b.size(), 3u) << c.what;
        EXPECT_EQ(b[2], blocks(plain)[1]) << c.what;
    }
    // Missing columns count as absent, never as the previous record's values.
    const auto b = blocks(run(names + morb + "short\n5 1250 50 1 15 9\n*\n"));
    EXPECT_EQ(b[1], blocks(run(names + morb + "short\n5 1250 50 1 15 9 0 0 0 0 0 0\n*\n"))[1]);
}

TEST(Runfile, UnnamedFerricIronEntersAtTheFloor) {
    // Without an Fe2O3 column the first record is floored after normalising; the
    // later ones enter with the floor value itself, whatever came before.
    const std::string nofe3 = "SiO2 TiO2 Al2O3 FeO MgO CaO Na2O K2O\n";
    const std::string rec = "r\n5 1250 50 1.6 15 9 7.7 11 2.7 0.2\n";
    const std::string frac = "f\n5 1250 0.50 0.016 0.15 0.09 0.077 0.11 0.027 0.002\n";
    const auto b = blocks(run(nofe3 + rec + frac + rec + frac + rec + "*\n"));
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[2], b[4]);
    EXPECT_EQ(b[1], b[3]);
    EXPECT_EQ(linestarting(b[0], "logfo2"), "logfo2: undefined (zero Fe2O3)");
    EXPECT_EQ(linestarting(b[0], "Fe2O3"), linestarting(b[2], "Fe2O3"));
}

TEST(Runfile, NumbersThatAreNoNumbersReachTheReport) {
    {
        const std::string report = run(names + "zeros\n5 1250 0 0 0 -1 0 0 0 0 0 0\n*\n");
        EXPECT_EQ(linestarting(report, " SiO2").substr(0, 21), " SiO2     Nan     Nan");
        EXPECT_EQ(linestarting(report, "logfo2"), "logfo2:     Nan  (DelQFM:     Nan,  DelNNO:     Nan,  DelCCO:     Nan)");
        EXPECT_EQ(linestarting(report, "    0.005"), "    0.005      Nan      Nan      Nan      Nan         Nan");
    }
    {
        // No FeO: the own ratio is 1 and fO2 infinite; the table stays finite.
        const std::string report = run(names + "no FeO\n5 1250 50.2 1.6 14.9 0 1.5 7.7 11.4 2.7 0.16 0.3\n*\n");
        EXPECT_EQ(linestarting(report, "logfo2"), "logfo2:    +Inf  (DelQFM:    +Inf,  DelNNO:    +Inf,  DelCCO:    +Inf)");
        EXPECT_EQ(linestarting(report, "    0.800").find("Inf"), std::string::npos);
    }
    {
        const std::string report = run(names + "P zero\n0 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n*\n");
        EXPECT_NE(linestarting(report, "logfo2").find("DelCCO:    +Inf)"), std::string::npos);
        EXPECT_EQ(linestarting(report, "    0.100").substr(36), "     +Inf        0.43");
    }
}

TEST(Runfile, TitleAndConditionsLine) {
    struct Case {
        std::string title, pt, b7;
    } cases[] = {
        {"", "15 1200", "      15.0 kbar  1200\xC2\xB0" "C"},
        {"MORB", "15 1200", "MORB      15.0 kbar  1200\xC2\xB0" "C"},
        {"halfway down", "1 1200.5", "halfway down       1.0 kbar  1200\xC2\xB0" "C"},
        {"halfway up", "1 1201.5", "halfway up       1.0 kbar  1202\xC2\xB0" "C"},
        {"deep", "123456789 1200", "deep123456789.0 kbar  1200\xC2\xB0" "C"},
        {"exponent", "+1.5e1 1.2E3", "exponent      15.0 kbar  1200\xC2\xB0" "C"},
        {",\tspaced title ,", "15 1200", "spaced title      15.0 kbar  1200\xC2\xB0" "C"},
    };
    for (const Case& c : cases) {
        const std::string report = run(names + c.title + "\n" + c.pt + " 50 1.6 15 8 1.5 7.7 11 2.7 0.2 0.3\n*\n");
        const auto l = lines(report);
        ASSERT_GT(l.size(), 7u);
        EXPECT_EQ(l[7], c.b7) << c.title;
    }
    const auto l = lines(run(names + "\n15 1200 50 1.6 15 8 1.5 7.7 11 2.7 0.2 0.3\n*\n"));
    EXPECT_EQ(l[30].substr(66), "   % ");
}

TEST(Runfile, UndefinedFugacityBelowMinusThirty) {
    // A melt without ferric iron is floored at 1e-6 wt % Fe2O3: log fO2 far below -30.
    const std::string report = run(names + "FeO only\n5 1250 50 1.6 15 10 0 7.7 11 2.7 0.2 0.3\n*\n");
    EXPECT_EQ(linestarting(report, "logfo2"), "logfo2: undefined (zero Fe2O3)");
    EXPECT_EQ(linestarting(report, "Fe2O3").substr(5, 8), "    0.00");
}

TEST(Runfile, NegativeZeroKeepsItsSignInTheReport) {
    // Without CaO the woL activity is a zero times a negative proportion: -0.
    const std::string report = run(names + "no lime\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 0 2.7 0.16 0.3\n*\n");
    EXPECT_EQ(linestarting(report, "Al2O3").substr(38), "woL     -0.1000     -0.0000      0.0000");
}

struct FailureCase {
    const char* what;
    std::string input;
    std::string message;
};

TEST(Runfile, ReadingFailuresSayWhatAndWhere) {
    const FailureCase cases[] = {
        {"value not a number", names + "r\n5 1250 50.2 abc 14.9\n*\n",
         "error exit from readreals : real number expected, got abc\n(in.txt, line 3, column 2 \"TiO2\")"},
        {"exponent in a value", names + morb + "r\n5 1250 1e3\n*\n",
         "error exit from readreals : real number expected, got 1e3\n(in.txt, line 5, column 1 \"SiO2\")"},
        {"the last of two", "SiO2 TiO2 FeO\nr\n5 1250 x 50 y\n*\n",
         "error exit from readreals : real number expected, got y\n(in.txt, line 3, column 3 \"FeO\")"},
        {"in a column that names no oxide", "SiO2 silica? FeO\nr\n5 1250 50 x 8\n*\n",
         "error exit from readreals : real number expected, got x\n(in.txt, line 3, column 2 \"silica?\")"},
        {"beyond the names line", "SiO2 FeO\nr\n5 1250 50 8 1.5 abc\n*\n",
         "error exit from readreals : real number expected, got abc\n(in.txt, line 3, column 4)"},
        {"a name with control bytes", "SiO2 \x1b[31mFeO\nr\n5 1250 50 8x\n*\n",
         "error exit from readreals : real number expected, got 8x\n(in.txt, line 3, column 2 \"\\x1b[31mFeO\")"},
        {"comma between P and T", names + "r\n10,1200 50\n*\n", "pressure expected, got \"10,1200\"\n(in.txt, line 3)"},
        {"temperature not a number", names + "r\n10 hot 50\n*\n", "temperature expected, got \"hot\"\n(in.txt, line 3)"},
        {"inf is no number here", names + "r\ninf 1200 50\n*\n", "pressure expected, got \"inf\"\n(in.txt, line 3)"},
        {"hexadecimal", names + "r\n0x10 1200 50\n*\n", "pressure expected, got \"0x10\"\n(in.txt, line 3)"},
        {"beyond every double", names + "r\n1e999 1200 50\n*\n", "pressure expected, got \"1e999\"\n(in.txt, line 3)"},
        {"no end marker", names + morb, "pressure expected, got the end of the file\n(in.txt, line 4)"},
        {"empty file", "", "pressure expected, got the end of the file\n(in.txt, line 1)"},
        {"values on the next line", names + "r\n5 1250\n50 1.6 15 8 1.5 7.7 11 2.7 0.2 0.3\n*\n",
         "pressure expected, got \"*\"\n(in.txt, line 5)"},
    };
    for (const FailureCase& c : cases) {
        try {
            run(c.input);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
}

TEST(Runfile, SecondRunIsIndependentOfTheFirst) {
    auto runwith = [](const std::string& input) {
        std::istringstream in(input);
        std::ostringstream out;
        runfile(in, "in.txt", out);
        return out.str();
    };
    const std::string first = runwith(names + morb + andesite + "*\n");
    // A shorter names line maps its missing positions to no oxide.
    const std::string shortnames = runwith("SiO2 TiO2 Al2O3\nr\n5 1250 60 1 20\n*\n");
    EXPECT_EQ(shortnames, run("SiO2 TiO2 Al2O3\nr\n5 1250 60 1 20\n*\n"));
    EXPECT_EQ(runwith(names + morb + andesite + "*\n"), first);
}

}  // namespace

namespace {

// Everything a run hands out, in the order it is handed out.
struct Transcript : RunObserver {
    std::ostringstream log;
    void warning(const InputWarning& w) override { log << "warning " << w.line << ' ' << w.message << '\n'; }
    void target(const quorvex::Melt& melt, const quorvex::TargetSolution& s) override {
        log << "target " << melt.title << ' ' << static_cast<int>(s.outcome) << ' ' << (s.found() ? s.roots.front().ratio : 0) << '\n';
    }
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& r) override {
        log << "record " << melt.title << ' ' << melt.origin.record << ' ' << r.own.logfo2 << ' '
            << r.table.back().logfo2 << '\n';
    }
};

struct Outcome {
    std::string report, transcript, failure;
};

Outcome runwith(const std::string& input, int jobs) {
    std::istringstream in(input);
    std::ostringstream out;
    Transcript transcript;
    RunSettings settings;
    settings.jobs = jobs;
    settings.target = quorvex::Target{quorvex::TargetKind::qfm, 0.5};
    Outcome o;
    try {
        runfile(in, "in.txt", out, &transcript, settings);
    } catch (const RunError& e) {
        o.failure = e.what();
    }
    o.report = out.str();
    o.transcript = transcript.log.str();
    return o;
}

TEST(Runfile, AnyNumberOfJobsGivesTheSameRun) {
    std::string many;
    for (int i = 0; i < 40; ++i) many += (i % 2 ? morb : andesite);
    const std::string zerosum = "zeros\n5 1250 0 0 0 0 0 0 0 0 0 0\n";
    const std::string nan = "no pressure\n-1 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n";
    const std::string odd = "odd\n5 1250 50.2 -1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3 9 9\n";
    const struct {
        const char* what;
        std::string input;
        bool fails;
    } cases[] = {
        {"many records", names + many + "*\n", false},
        {"a zero sum, no numbers, odd values", names + morb + zerosum + nan + odd + andesite + "*\n", false},
        {"a reading failure after many records", names + many + zerosum + "broken\n5 abc\n" + morb + "*\n", true},
        {"a bad number line", names + many + "broken\n5 1250 50 x7\n*\n", true},
        {"no end marker", names + many, true},
        {"no records", names + "*\n", false},
    };
    for (const auto& c : cases) {
        const Outcome one = runwith(c.input, 1);
        EXPECT_EQ(one.failure.empty(), !c.fails) << c.what << ": " << one.failure;
        for (int jobs : {2, 3}) {
            const Outcome more = runwith(c.input, jobs);
            EXPECT_EQ(more.report, one.report) << c.what << ", " << jobs << " jobs";
            EXPECT_EQ(more.transcript, one.transcript) << c.what << ", " << jobs << " jobs";
            EXPECT_EQ(more.failure, one.failure) << c.what << ", " << jobs << " jobs";
        }
    }
}

}  // namespace

namespace {

// Cancels the run once it has seen a number of records.
struct Canceller : RunObserver {
    std::atomic<bool> cancel{false};
    long seen = 0, after = 0;
    void record(const quorvex::Melt&, const quorvex::RecordResults&) override {
        if (++seen == after) cancel = true;
    }
};

TEST(Runfile, ACancelledRunStopsAfterWholeRecords) {
    std::string many;
    for (int i = 0; i < 50; ++i) many += morb;
    for (int jobs : {1, 2}) {
        std::istringstream in(names + many + "*\n");
        std::ostringstream out;
        Canceller canceller;
        canceller.after = 3;
        RunSettings settings;
        settings.jobs = jobs;
        settings.cancel = &canceller.cancel;
        EXPECT_THROW(runfile(in, "in.txt", out, &canceller, settings), RunCancelled) << jobs;
        // Records in flight when the cancel came are still written whole, in order.
        const std::size_t written = blocks(out.str()).size();
        EXPECT_EQ(static_cast<long>(written), canceller.seen) << jobs;
        EXPECT_GE(canceller.seen, 3) << jobs;
        EXPECT_LT(canceller.seen, 50) << jobs;
    }
}

// A record drawn within its uncertainties stops at once, between draws, and
// is not written: a stop signal during a long --mc run is heeded promptly.
// "At once" is judged against the pace of this machine's own draws.
TEST(Runfile, ACancelStopsTheDrawsOfARecord) {
    const long draws = 2000000;
    const auto timed = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int jobs : {1, 2}) {
        RunSettings settings;
        settings.jobs = jobs;
        settings.montecarlo = quorvex::MonteCarlo{.draws = 2000};
        const double sample = timed([&] {
            std::istringstream in(names + morb + "*\n");
            std::ostringstream out;
            runfile(in, "in.txt", out, nullptr, settings);
        });

        std::atomic<bool> cancel{false};
        settings.cancel = &cancel;
        settings.montecarlo->draws = draws;
        std::istringstream in(names + morb + "*\n");
        std::ostringstream out;
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancel = true;
        });
        const double stopped = timed([&] {
            EXPECT_THROW(runfile(in, "in.txt", out, nullptr, settings), RunCancelled) << jobs;
        });
        stopper.join();
        const double whole = sample * draws / 2000;
        EXPECT_LT(stopped, whole / 5) << jobs << " jobs: all the draws would take some " << whole << " s";
        EXPECT_TRUE(blocks(out.str()).empty()) << jobs;
    }
}

}  // namespace
