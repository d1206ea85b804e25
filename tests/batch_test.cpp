// The batch command as a user runs it: files in, reports beside them, a
// message per failure and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/testdir.h"
#include "tests/filetext.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

// A word for the shell, taken as it is.
std::string quoted(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the batch command with `args` (shell words), started through `wrapper`
// when one is given (a folder to change to, a limit to set).
Outcome batch(const std::string& args, const std::string& wrapper = "") {
    static std::atomic<int> calls = 0;
    const fs::path err = owntestdir() / ("stderr" + std::to_string(calls++) + ".txt");
    const std::string command = wrapper + " " + std::string(QUORVEX_BATCH) + " " + args + " 2>" + quoted(err.string());
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    const int status = pclose(pipe);
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, slurp(err)};
    fs::remove(err);
    return o;
}

// The command started in `dir`, so that names and messages are short.
std::string in(const fs::path& dir) { return "cd " + quoted(dir.string()) + " &&"; }

std::set<std::string> filesin(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

fs::path writefile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class Batch : public testing::Test {
protected:
    void SetUp() override {
        dir = owntestdir();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    fs::path write(const std::string& name, const std::string& text) { return writefile(dir / name, text); }
    fs::path dir;
};

const std::string names = "SiO2 TiO2 Al2O3 FeO Fe2O3 MgO CaO Na2O K2O H2O\n";
const std::string values = "5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n";
const std::string good = names + "r\n" + values + "*\n";

// A composition file of records with these titles.
std::string titled(const std::vector<std::string>& titles) {
    std::string text = names;
    for (const std::string& t : titles) text += t + "\n" + values;
    return text + "*\n";
}

TEST_F(Batch, WritesEveryReportAndGoesOnAfterFailures) {
    const fs::path a = write("a.txt", good), b = write("b.dat", good);
    const fs::path bad = write("bad.txt", "SiO2\nr\n5 1250 abc\n*\n");
    fs::create_directory(dir / "occupied_o.txt");  // the report path is taken by a folder
    const fs::path occupied = write("occupied.txt", good);

    const Outcome all = batch(a.string() + " " + b.string());
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, (dir / "a_o.txt").string() + "\n" + (dir / "b_o.txt").string() + "\n");
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(slurp(dir / "a_o.txt"), slurp(dir / "b_o.txt"));

    fs::remove(dir / "a_o.txt");
    const std::string missing = (dir / "missing.txt").string();
    // The longest name a file may have: its report's is longer.
    const fs::path longest = write(std::string(251, 'n') + ".txt", good);
    const Outcome some = batch(missing + " " + bad.string() + " " + occupied.string() + " " + dir.string() + " " +
                               longest.string() + " " + a.string());
    EXPECT_EQ(some.status, 1);
    EXPECT_EQ(some.out, (dir / "a_o.txt").string() + "\n");
    EXPECT_TRUE(fs::exists(dir / "a_o.txt"));
    for (const std::string& expected :
         {missing + ": cannot be opened: No such file or directory",
          "error exit from readreals : real number expected, got abc\n(" + bad.string() + ", line 3, column 1 \"SiO2\")",
          (dir / "occupied_o.txt").string() + ": cannot be created: Is a directory",
          dir.string() + ": is a folder, not a composition file",
          (dir / (std::string(251, 'n') + "_o.txt")).string() + ": cannot be created: File name too long\n"})
        EXPECT_NE(some.err.find(expected), std::string::npos) << expected << "\nin:\n" << some.err;
}

// A file-size limit makes writes fail as a full disk does: the file that
// hits it fails, its earlier report stays, the others are done.
TEST_F(Batch, AFailedWriteFailsItsFileAndTheOthersAreDone) {
    const fs::path a = write("a.txt", good), b = write("b.txt", good);
    const fs::path full = write("full.txt", titled({"one", "two", "three"}));
    write("full_o.txt", "earlier report\n");
    const std::string limit = "prlimit --fsize=5000";  // a report of one record is some 2,500 bytes
    const Outcome o = batch(a.string() + " " + full.string() + " " + b.string(), limit);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, (dir / "a_o.txt").string() + "\n" + (dir / "b_o.txt").string() + "\n");
    EXPECT_EQ(o.err, "quorvex-batch: " + (dir / "full_o.txt").string() + ": could not be written: File too large\n");
    EXPECT_EQ(slurp(dir / "a_o.txt"), slurp(dir / "b_o.txt"));
    EXPECT_EQ(slurp(dir / "full_o.txt"), "earlier report\n");

    // The spreadsheet beside a report fails the same way: it repeats a title
    // on every row, and one of 300 bytes takes one of some 8,500 past the limit.
    const fs::path c = write("c.txt", titled({std::string(300, 't')}));
    const Outcome csv = batch("--csv " + c.string() + " " + a.string(), "prlimit --fsize=10000");
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err, "quorvex-batch: " + (dir / "c_o.csv").string() + ": could not be written: File too large\n");
    EXPECT_EQ(csv.out, (dir / "c_o.txt").string() + "\n" + (dir / "a_o.txt").string() + "\n" + (dir / "a_o.csv").string() + "\n");
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"a.txt", "a_o.txt", "a_o.csv", "a_o.meta.json", "b.txt", "b_o.txt",
                                                   "c.txt", "c_o.txt", "full.txt", "full_o.txt"}));
}

// Two calls at once whose inputs have one report name leave one of the two
// reports whole, never a mix of both.
TEST_F(Batch, TwoCallsWritingOneReportLeaveOneWholeReport) {
    // Long enough runs that they overlap; of two lengths, so that one written
    // into the other would show.
    std::vector<std::string> many(600, "from txt"), other(300, "from dat");
    const fs::path txt = write("big.txt", titled(many)), dat = write("big.dat", titled(other));
    std::string whole[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(batch((i ? dat : txt).string()).status, 0);
        whole[i] = slurp(dir / "big_o.txt");
    }
    for (int round = 0; round < 3; ++round) {
        Outcome first;
        std::thread other([&] { first = batch(txt.string()); });
        const Outcome second = batch(dat.string());
        other.join();
        EXPECT_EQ(first.status, 0);
        EXPECT_EQ(second.status, 0);
        const std::string report = slurp(dir / "big_o.txt");
        EXPECT_TRUE(report == whole[0] || report == whole[1]) << "round " << round << ", " << report.size() << " bytes";
    }
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"big.txt", "big.dat", "big_o.txt"}));
}

// An input that cannot be opened or read to its end leaves every file of its
// name as it was, the spreadsheet included.
TEST_F(Batch, NothingOfAFileIsWrittenUnlessItsRunSucceeds) {
    write("nothere_o.csv", "PRECIOUS\n");
    fs::create_directory(dir / "fold");
    write("bad.txt", names + "r\n5 1250 50 abc\n*\n");
    write("bad_o.txt", "PRECIOUS\n");
    write("bad_o.csv", "PRECIOUS\n");
    const Outcome o = batch("--csv nothere.txt fold/ bad.txt", in(dir));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "quorvex-batch: nothere.txt: cannot be opened: No such file or directory\n"
              "quorvex-batch: fold/: is a folder, not a composition file\n"
              "quorvex-batch: error exit from readreals : real number expected, got abc\n(bad.txt, line 3, column 2 \"TiO2\")\n");
    for (const char* kept : {"nothere_o.csv", "bad_o.txt", "bad_o.csv"}) EXPECT_EQ(slurp(dir / kept), "PRECIOUS\n") << kept;
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"nothere_o.csv", "fold", "bad.txt", "bad_o.txt", "bad_o.csv"}));
    EXPECT_TRUE(fs::is_empty(dir / "fold"));
}

// Inputs of one call whose report would land on another input, or on the
// report of an earlier input, are refused by name; the others run.
TEST_F(Batch, ClashesInOneCallAreRefusedAndTheRestRuns) {
    const struct {
        const char* name;
        std::function<void(const fs::path& folder)> prepare;
        std::string args, out, err;
    } cases[] = {
        {"report is a later input",
         [](const fs::path& f) {
             writefile(f / "a", good);
             writefile(f / "a_o.txt", good);
         },
         "a a_o.txt", "a_o_o.txt\n", "quorvex-batch: a: not run: its report a_o.txt is a_o.txt, an input of this call\n"},
        {"report is an earlier input",
         [](const fs::path& f) {
             writefile(f / "a", good);
             writefile(f / "a_o.txt", good);
         },
         "a_o.txt a", "a_o_o.txt\n", "quorvex-batch: a: not run: its report a_o.txt is a_o.txt, an input of this call\n"},
        {"one report for two inputs",
         [](const fs::path& f) {
             writefile(f / "run1.txt", good);
             writefile(f / "run1", good);
         },
         "run1.txt run1", "run1_o.txt\n",
         "quorvex-batch: run1: not run: its report run1_o.txt is the report of run1.txt, given before it\n"},
        {"one input twice", [](const fs::path& f) { writefile(f / "a.txt", good); }, "a.txt ./a.txt",
         "a_o.txt\n", "quorvex-batch: ./a.txt: not run: its report ./a_o.txt is the report of a.txt, given before it\n"},
        {"report is an input under a link",
         [](const fs::path& f) {
             writefile(f / "x.txt", good);
             writefile(f / "x_o.txt", good);
             fs::create_symlink("x_o.txt", f / "link.txt");
         },
         "x.txt link.txt", "link_o.txt\n", "quorvex-batch: x.txt: not run: its report x_o.txt is link.txt, an input of this call\n"},
        {"report is an input not there", [](const fs::path&) {}, "n.txt n_o.txt", "",
         "quorvex-batch: n.txt: not run: its report n_o.txt is n_o.txt, an input of this call\n"
         "quorvex-batch: n_o.txt: cannot be opened: No such file or directory\n"},
    };
    int folder = 0;
    for (const auto& c : cases) {
        const fs::path f = dir / ("case" + std::to_string(folder++));
        fs::create_directories(f);
        c.prepare(f);
        std::map<std::string, std::string> before;
        for (const std::string& name : filesin(f)) before[name] = slurp(f / name);
        const Outcome o = batch(c.args, in(f));
        EXPECT_EQ(o.status, 1) << c.name;
        EXPECT_EQ(o.out, c.out) << c.name;
        EXPECT_EQ(o.err, c.err) << c.name;
        for (const auto& [name, text] : before) EXPECT_EQ(slurp(f / name), text) << c.name << ": " << name;
    }
}

// Names are bytes, whatever the locale, and every argument after -- is a file.
TEST_F(Batch, FileNamesAreTheArgumentsBytes) {
    const std::string latin1 = "lat\xe9.txt", replacement = "lat\xef\xbf\xbd.txt";
    write(latin1, titled({"named in Latin-1"}));
    write(replacement, titled({"named with U+FFFD"}));
    const Outcome o = batch(quoted(latin1), in(dir));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "lat\xe9_o.txt\n");
    EXPECT_NE(slurp(dir / "lat\xe9_o.txt").find("named in Latin-1"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "lat\xef\xbf\xbd_o.txt"));

    for (const char* name : {"-qmljsdebugger=a.txt", "good.txt", "--csv", "-h"}) write(name, good);
    const Outcome dashes = batch("-- -qmljsdebugger=a.txt good.txt --csv -h", in(dir));
    EXPECT_EQ(dashes.status, 0) << dashes.err;
    EXPECT_EQ(dashes.out, "-qmljsdebugger=a_o.txt\ngood_o.txt\n--csv_o.txt\n-h_o.txt\n");
    EXPECT_FALSE(fs::exists(dir / "good_o.csv"));
}

// Running out of memory on one file is that file's failure: a clean
// message, its earlier report as it was, and the next file runs.
TEST_F(Batch, RunningOutOfMemoryFailsOnlyThatFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // A title is held whole: 24 MB of it cannot be read within 40 MB.
    write("huge.txt", titled({std::string(24 << 20, 't')}));
    write("huge_o.txt", "earlier report\n");
    write("a.txt", good);
    const Outcome o = batch("huge.txt a.txt", in(dir) + " prlimit --as=" + std::to_string(40 << 20));
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "quorvex-batch: huge.txt: not enough memory to run this file; nothing was written for it\n");
    EXPECT_EQ(o.out, "a_o.txt\n");
    EXPECT_EQ(slurp(dir / "huge_o.txt"), "earlier report\n");
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"huge.txt", "huge_o.txt", "a.txt", "a_o.txt"}));
}

// The spreadsheet repeats a title on every row: past 1,000 bytes it is cut
// there (never inside a UTF-8 character), with a note; the report keeps it whole.
TEST_F(Batch, LongTitlesAreCutInTheSpreadsheet) {
    std::string accented = "x";
    for (int i = 0; i < 800; ++i) accented += "\xc3\xa9";  // é: the 1,000th byte is inside one
    const std::string plain(1500, 'p');
    write("long.txt", titled({accented, "short", plain}));
    const Outcome o = batch("--csv long.txt", in(dir));
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "quorvex-batch: note: long_o.csv: 2 titles are longer than 1000 bytes and cut there (the report holds them whole)\n");
    const std::string csv = slurp(dir / "long_o.csv");
    EXPECT_NE(csv.find("\r\n" + accented.substr(0, 999) + "...[cut],own,"), std::string::npos);
    EXPECT_NE(csv.find("\r\n" + plain.substr(0, 1000) + "...[cut],own,"), std::string::npos);
    EXPECT_NE(csv.find("\r\nshort,own,"), std::string::npos);
    const std::string report = slurp(dir / "long_o.txt");
    EXPECT_NE(report.find("\n" + accented + "       5.0 kbar"), std::string::npos);
    EXPECT_NE(report.find("\n" + plain + "       5.0 kbar"), std::string::npos);
}

// Standard output is where the command answers: when it cannot be written
// the command fails, though the reports are written.
TEST_F(Batch, AnUnwritableStandardOutputFailsTheCommand) {
    write("a.txt", good);
    for (const std::string args : {"a.txt", "--target qfm+0.5 a.txt"}) {
        const Outcome o = batch(args + " >/dev/full", in(dir));
        EXPECT_EQ(o.status, 1) << args;
        EXPECT_EQ(o.err, "quorvex-batch: standard output could not be written: the paths and tables printed there are lost\n")
            << args;
        EXPECT_TRUE(fs::exists(dir / "a_o.txt"));
    }
}

// Titles reach the terminal with their control bytes shown, as column names
// do, and cut as long fields are; the report keeps their bytes.
TEST_F(Batch, TitlesReachTheTerminalWithControlBytesShown) {
    const char oddbytes[] = "\x1b[31mred\x07 \x1b]0;owned\x07 nul\0 del\x7f";
    const std::string odd(oddbytes, sizeof oddbytes - 1);
    const std::string oddshown = "\\x1b[31mred\\x07 \\x1b]0;owned\\x07 nul\\x00 del\\x7f";
    const std::string longtitle = std::string(300, 'l');
    const std::string halfvalues = "5 1250 25 0.8 7 4 0.7 3.8 5.7 1.3 0.08 0.15\n";  // sums to 50: a warning
    write("odd.txt", names + odd + "\n" + halfvalues + longtitle + "\n" + halfvalues + "*\n");
    const Outcome o = batch("--target qfm+0.5 odd.txt", in(dir));
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("odd.txt, line 3 (\"" + oddshown + "\"): the oxides sum to"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("odd.txt, line 5 (\"" + longtitle.substr(0, 256) + "...\"): the oxides sum to"), std::string::npos)
        << o.err;
    EXPECT_NE(o.out.find("  " + oddshown + "\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("  " + longtitle.substr(0, 256) + "...\n"), std::string::npos) << o.out;
    for (const std::string& shown : {o.out, o.err})
        for (const char c : shown) EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 32 && c != 127)) << int(c);
    const std::string report = slurp(dir / "odd_o.txt");
    EXPECT_NE(report.find("\n" + odd + "       5.0 kbar"), std::string::npos);
    EXPECT_NE(report.find("\n" + longtitle + "       5.0 kbar"), std::string::npos);
}

TEST_F(Batch, AShorterRunReplacesTheLongerReportAndSpreadsheet) {
    // Five records, then one under the same name: read like a fresh run of the one.
    const fs::path input = dir / "run.txt";
    fs::copy_file(fs::path(QUORVEX_SOURCE_DIR) / "examples" / "melts.txt", input);
    ASSERT_EQ(batch("--csv " + input.string()).status, 0);
    write("run.txt", good);
    const fs::path fresh = write("fresh.txt", good);
    ASSERT_EQ(batch("--csv " + input.string() + " " + fresh.string()).status, 0);

    const std::string report = slurp(dir / "run_o.txt"), csv = slurp(dir / "run_o.csv");
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 8 + 46)
        << "lines of a one-record report written over a five-record one";
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 12)
        << "rows of a one-record spreadsheet written over a five-record one";
    EXPECT_TRUE(report == slurp(dir / "fresh_o.txt")) << "the report differs from a fresh run's";
    EXPECT_TRUE(csv == slurp(dir / "fresh_o.csv")) << "the spreadsheet differs from a fresh run's";
}

TEST_F(Batch, UsageHelpAndVersion) {
    struct Case {
        std::string args;
        int status;
        std::string stdoutpart, stderrpart;
    } cases[] = {
        {"", 2, "", "no composition file given"},
        {"--bogus x.txt", 2, "", "The following argument was not expected: --bogus"},
        {"-x.csv", 2, "", "Put -- before a file name that starts with -: quorvex-batch -- -name.csv"},
        {"--help", 0, "FILE...", ""},
        {"-h", 0, "FILE...", ""},
        {"--help-all", 2, "", "The following argument was not expected: --help-all"},
        {"--target qfm+-0.5 x.txt", 2, "", "target \"qfm+-0.5\" is none of"},
        {"--target logfo2=+-3 x.txt", 2, "", "target \"logfo2=+-3\" is none of"},
        {"--version", 0, "quorvex-batch 1.0.0", ""},
        {"--target hm+1 x.txt", 2, "", "target \"hm+1\" is none of"},
        {"--target", 2, "", "--target: 1 required TARGET missing"},
        {"--digits 3 x.txt", 2, "", "--digits rounds the table of --summary, which was not given"},
        {"--digits 18 --summary s.csv x.txt", 2, "", "--digits: Value 18 not in range"},
        {"--summary s.csv --to-composition x.csv", 2, "", "--summary summarises results"},
        {"--methods", 0, "Veskar et al. (2018) Journal of Petrology 59, 881-900", ""},
    };
    for (const Case& c : cases) {
        const Outcome o = batch(c.args);
        EXPECT_EQ(o.status, c.status) << c.args;
        // An empty part: nothing at all on that stream.
        auto expectpart = [&c](const std::string& stream, const std::string& part) {
            if (part.empty())
                EXPECT_EQ(stream, "") << c.args;
            else
                EXPECT_NE(stream.find(part), std::string::npos) << c.args << ": " << stream;
        };
        expectpart(o.out, c.stdoutpart);
        expectpart(o.err, c.stderrpart);
    }
}

// Every option the help lists is one that the cases here try.
TEST_F(Batch, TheHelpListsTheOptionsThatWork) {
    const Outcome help = batch("--help");
    std::set<std::string> listed;
    const std::string options = help.out.substr(help.out.find("Options:"));
    const std::regex option(R"((?:^|[ ,])(--?[a-z][a-z0-9-]*))");
    for (auto m = std::sregex_iterator(options.begin(), options.end(), option); m != std::sregex_iterator(); ++m)
        listed.insert((*m)[1]);
    EXPECT_EQ(listed, (std::set<std::string>{"-h", "--help", "--version", "--csv", "--target", "--jobs", "-j",
                                             "--progress", "--models", "--sheet", "--pressure", "--temperature",
                                             "--fe3", "--to-composition", "--mc", "--seed", "--sd-oxides",
                                             "--sd-fe3", "--sd-p", "--sd-t", "--path", "--path-from", "--path-to",
                                             "--steps", "--path-file", "--path-sheet", "--path-mode", "--summary",
                                             "--digits", "--methods", "--model-sd"}))
        << help.out;
}

// Targets as users type them, and their answers to three decimals.
TEST_F(Batch, TargetFormsAsTyped) {
    write("a.txt", good);
    const struct {
        std::string target, header;
    } cases[] = {
        {"fmq+1", "Target QFM+1 in a.txt\n"},
        {"qfm", "Target QFM+0 in a.txt\n"},
        {"NNO", "Target NNO+0 in a.txt\n"},
        {"logfo2=1e20", "Target log fO2 = 1e+20 in a.txt\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = batch("--target " + c.target + " a.txt", in(dir));
        EXPECT_EQ(o.status, 0) << c.target;
        EXPECT_EQ(o.out.rfind(c.header, 0), 0u) << o.out;
    }
    const Outcome far = batch("--target logfo2=1e17 a.txt", in(dir));
    EXPECT_TRUE(std::regex_search(far.out, std::regex(R"(this melt spans -1\d\.\d{3} to -?\d+\.\d{3}  r\n)"))) << far.out;
}

TEST_F(Batch, WarnsOnStandardErrorAndSolvesTargets) {
    const fs::path misnamed = write("misnamed.txt", "sio2 TiO2 Al2O3 FeOT MgO CaO\nr\n5 1250 50 1.6 15 9 7.7 11\n*\n");
    const fs::path a = write("a.txt", good);
    const Outcome o = batch("--target nno-1 --csv " + misnamed.string() + " " + a.string());
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("quorvex-batch: warning: " + misnamed.string() +
                         ", line 1: column 1 \"sio2\" matches no oxide and is taken as absent; did you mean SiO2"),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find(", line 1: column 4 \"FeOT\" matches no oxide"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(", line 3 (\"r\"): no FeO"), std::string::npos) << o.err;
    // Without FeO the model has no finite fO2 at some ratio; the other file solves.
    EXPECT_NE(o.out.find("Target NNO-1 in " + a.string() +
                         "\nFe3+/FeTot  log fO2   DelQFM   DelNNO   DelCCO  O value     FeO   Fe2O3  title\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("  -1.000 "), std::string::npos) << o.out;
    EXPECT_TRUE(fs::exists(dir / "a_o.csv"));
    EXPECT_TRUE(fs::exists(dir / "misnamed_o.csv"));
}

}  // namespace

namespace {

// Every byte the command writes for a file with records of every kind: the
// same on one thread as on several.
TEST_F(Batch, AnyNumberOfJobsWritesTheSameBytes) {
    std::string records = "SiO2 TiO2 Al2O3 FeO Fe2O3 MgO CaO Na2O K2O H2O\n";
    for (int i = 0; i < 30; ++i) records += "r" + std::to_string(i) + "\n5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n";
    records += "zeros\n5 1250 0 0 0 0 0 0 0 0 0 0\nno numbers\n-1 1250 50 1 15 8 1\n";
    const std::string broken = records + "broken\n5 1250 50 x7\n*\n";
    const std::string whole = records + "*\n";
    for (const std::string options : {"--csv --target qfm+0.5", "--csv --target qfm+0.5 --mc 12 --seed 5 --models"}) {
        std::string seen[2];
        for (int jobs : {1, 2}) {
            const std::string dir = "jobs" + std::to_string(jobs) + "/";
            fs::create_directories(this->dir / dir);
            write(dir + "whole.txt", whole);
            write(dir + "broken.txt", broken);
            const Outcome o = batch("--jobs " + std::to_string(jobs) + " " + options + " " +
                                    (this->dir / dir / "whole.txt").string() + " " +
                                    (this->dir / dir / "broken.txt").string());
            EXPECT_EQ(o.status, 1) << jobs;
            auto unplaced = [&](std::string text) {
                for (std::size_t p; (p = text.find(dir)) != std::string::npos;) text.erase(p, dir.size());
                return text;
            };
            seen[jobs - 1] = unplaced(o.out) + unplaced(o.err) + slurp(this->dir / dir / "whole_o.txt") +
                             slurp(this->dir / dir / "whole_o.csv");
            EXPECT_FALSE(fs::exists(this->dir / dir / "broken_o.txt")) << "a failed run leaves no report";
        }
        EXPECT_EQ(seen[0], seen[1]) << options;
    }
}

// The spread of each record drawn within its uncertainties: a table after
// the report's path, columns in the spreadsheet, the report untouched.
TEST_F(Batch, UncertaintyByDrawingEachRecord) {
    write("a.txt", good);
    batch("a.txt", in(dir));
    const std::string report = slurp(dir / "a_o.txt");
    const Outcome o = batch("--mc 30 --seed 1 --sd-t 1% --csv a.txt", in(dir));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(slurp(dir / "a_o.txt"), report);
    EXPECT_NE(o.out.find("a_o.txt\nUncertainty in a.txt: 30 draws, seed 1; p16 to p84 hold the central 68 %; "
                         "_total: with each model's own error, sd V2018 0.597, KC1991 0.548, B2018 0.379, "
                         "ON2018 0.556 (whole)\n"
                         "  quantity  nominal     mean       sd      p16      p50      p84  sd_total p16_total "
                         "p84_total  clipped  title\n"
                         "   log fO2 "),
              std::string::npos)
        << o.out;
    const std::string csv = slurp(dir / "a_o.csv");
    EXPECT_NE(csv.find(",diagnostics,logfO2_mean,logfO2_mean_total,logfO2_sd,logfO2_sd_total,logfO2_p16,"
                       "logfO2_p16_total,logfO2_p50,logfO2_p50_total,logfO2_p84,logfO2_p84_total,dQFM_mean,"),
              std::string::npos);
    EXPECT_NE(csv.find(",Fe3_FeTot_ON2018_p84_total,draws,clipped_fraction\r\n"), std::string::npos);
    // No model error: each spread in total is the inputs' alone.
    const Outcome none = batch("--mc 30 --seed 1 --sd-t 1% --model-sd none a.txt", in(dir));
    EXPECT_NE(none.out.find("sd V2018 0, KC1991 0, B2018 0, ON2018 0 (none)\n"), std::string::npos) << none.out;
    const std::size_t row = none.out.find("   log fO2 ");
    ASSERT_NE(row, std::string::npos);
    // nominal, mean, sd, p16, p50, p84, then sd, p16 and p84 in total
    std::istringstream fields(none.out.substr(row + 10, none.out.find('\n', row) - row - 10));
    double v[9];
    for (double& x : v) fields >> x;
    EXPECT_TRUE(v[2] > 0 && v[6] == v[2] && v[7] == v[3] && v[8] == v[5]) << none.out;
    EXPECT_NE(csv.find(",30,0\r\n"), std::string::npos) << "draws and clipped fraction on the own row";

    const struct {
        std::string options, message;
    } refused[] = {
        {"--seed 3 a.txt", "--seed sets the draws of --mc N, which was not given"},
        {"--sd-fe3 0.01 a.txt", "--sd-fe3 sets the draws of --mc N"},
        {"--mc 5 --sd-oxides -1 a.txt", "\"-1\" is no uncertainty"},
        {"--mc 5 --sd-p 10%% a.txt", "\"10%%\" is no uncertainty"},
        {"--mc 0 a.txt", "--mc"},
        {"--model-sd none a.txt", "--model-sd sets the draws of --mc N"},
        {"--mc 5 --model-sd thermo=-1 a.txt", "\"thermo=-1\" is no model error: give whole, in-range, none, or "
                                              "model=sd pairs"},
        // A seed is read exactly, never saturated to the largest.
        {"--mc 5 --seed -1 a.txt", "\"-1\" is no seed: give a whole number from 0 to 18446744073709551615"},
        {"--mc 5 --seed 18446744073709551616 a.txt", "\"18446744073709551616\" is no seed"},
        {"--mc 5 --seed 1e30 a.txt", "\"1e30\" is no seed"},
        {"--mc 5 --seed +3 a.txt", "\"+3\" is no seed"},
        {"--mc 5 --seed 0x10 a.txt", "\"0x10\" is no seed"},
        {"--mc 5 --seed '' a.txt", "\"\" is no seed"},
    };
    for (const auto& c : refused) {
        const Outcome r = batch(c.options, in(dir));
        EXPECT_EQ(r.status, 2) << c.options;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.options << ": " << r.err;
    }
    for (const std::string seed : {"0", "18446744073709551615"}) {
        const Outcome r = batch("--mc 5 --seed " + seed + " a.txt", in(dir));
        EXPECT_EQ(r.status, 0) << seed << ": " << r.err;
        EXPECT_NE(r.out.find("5 draws, seed " + seed + ";"), std::string::npos) << r.out;
    }
}

// A file holding one melt twice: each record is drawn with noise of its own.
TEST_F(Batch, EachRecordIsDrawnWithItsOwnNoise) {
    write("twice.txt", titled({"first", "second"}));
    const Outcome o = batch("--mc 20 --seed 1 twice.txt", in(dir));
    EXPECT_EQ(o.status, 0) << o.err;
    // The spread rows without their titles: log fO2's first, the same melt's.
    std::vector<std::string> rows;
    std::istringstream table(o.out);
    for (std::string line; std::getline(table, line);)
        if (line.starts_with("   log fO2 ")) rows.push_back(line.substr(0, line.rfind(' ')));
    ASSERT_EQ(rows.size(), 2u) << o.out;
    EXPECT_NE(rows[0], rows[1]);
}

// A report reaches the disk before it takes its name, and its folder after:
// a crash leaves the earlier report or the whole new one, never a part. The
// order is seen through a library preloaded into the command, which can also
// make the disk fail.
TEST_F(Batch, AReportIsOnTheDiskBeforeItTakesItsName) {
    write("a.txt", good);
    const fs::path log = dir / "sync.log";
    const std::string traced = "env LD_PRELOAD=" + quoted(QUORVEX_SYNC_SHIM) +
                               " ASAN_OPTIONS=verify_asan_link_order=0 QUORVEX_SYNC_LOG=" + quoted(log.string());
    // Each line of the log, with the temporary file's random letters and the folder left out.
    const auto steps = [&] {
        std::vector<std::string> lines;
        std::istringstream text(slurp(log));
        for (std::string line; std::getline(text, line);) {
            line = std::regex_replace(line, std::regex("\\.a_o\\.txt\\.[a-z0-9]{8}"), ".a_o.txt.TEMP");
            for (std::size_t p; (p = line.find(dir.string())) != std::string::npos;) line.erase(p, dir.string().size());
            lines.push_back(line);
        }
        fs::remove(log);
        return lines;
    };

    const Outcome o = batch((dir / "a.txt").string(), traced);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(steps(), (std::vector<std::string>{"fsync /.a_o.txt.TEMP", "rename /.a_o.txt.TEMP /a_o.txt",
                                                 "fsync-folder "}));
    const std::string report = slurp(dir / "a_o.txt");

    write("a.txt", titled({"another"}));
    const Outcome failed = batch((dir / "a.txt").string(), traced + " QUORVEX_SYNC_FAIL=1");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "quorvex-batch: " + (dir / "a_o.txt").string() + ": could not be written: Input/output error\n");
    EXPECT_EQ(steps(), (std::vector<std::string>{"fsync-failed /.a_o.txt.TEMP"})) << "never renamed";
    EXPECT_EQ(slurp(dir / "a_o.txt"), report) << "the earlier report stays";
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"a.txt", "a_o.txt"})) << "no temporary file remains";
}

TEST_F(Batch, ProgressOnRequest) {
    write("p.txt", good);
    const Outcome quiet = batch(( dir / "p.txt").string());
    EXPECT_EQ(quiet.err, "") << "standard error is no terminal here";
    const Outcome shown = batch("--progress " + (dir / "p.txt").string());
    EXPECT_NE(shown.err.find("p.txt: 1 records, "), std::string::npos) << shown.err;
    EXPECT_EQ(shown.out, quiet.out);
}

// Spreadsheets: each report is that of the equivalent composition file, which
// --to-composition writes; what the header means is told on standard error.
TEST_F(Batch, SpreadsheetsReportAsTheirCompositionFiles) {
    const struct {
        const char* table;
        const char* options;
        const char* composition;
    } cases[] = {
        {"liq_kelvin.csv", "", "liq_kelvin_composition.txt"},
        {"feot_ratio.csv", "", "feot_ratio_composition.txt"},
        {"database.csv", "--pressure 1 --temperature 1180 --fe3 0.15", "database_composition.txt"},
        {"semicolon.csv", "", "semicolon_composition.txt"},
        {"workbook.xlsx", "--sheet Glasses", "workbook_composition.txt"},
    };
    const fs::path fixtures = fs::path(QUORVEX_SOURCE_DIR) / "tests/fixtures/tables";
    for (const auto& c : cases) {
        fs::copy_file(fixtures / c.table, dir / c.table, fs::copy_options::overwrite_existing);
        fs::copy_file(fixtures / c.composition, dir / c.composition, fs::copy_options::overwrite_existing);
        const std::string report = fs::path(c.table).stem().string() + "_o.txt";
        const Outcome run = batch(std::string(c.options) + " -- " + c.table, in(dir));
        EXPECT_EQ(run.status, 0) << c.table << run.err;
        EXPECT_EQ(run.out, report + "\n");
        EXPECT_NE(run.err.find("→"), std::string::npos) << run.err;
        EXPECT_EQ(batch(c.composition, in(dir)).status, 0);
        EXPECT_EQ(slurp(dir / report), slurp(dir / (fs::path(c.composition).stem().string() + "_o.txt"))) << c.table;

        const Outcome converted = batch(std::string(c.options) + " --to-composition -- " + c.table, in(dir));
        EXPECT_EQ(converted.status, 0) << converted.err;
        EXPECT_EQ(converted.out, slurp(fixtures / c.composition)) << c.table;
    }
}

// A workbook whose first sheet holds no analyses (a README): the message
// names its sheets and --sheet, which reads the one that does.
TEST_F(Batch, AWorkbookReadAtTheWrongSheetNamesItsSheets) {
    fs::copy_file(fs::path(QUORVEX_SOURCE_DIR) / "tests/fixtures/tables/readme_first.xlsx", dir / "book.xlsx",
                  fs::copy_options::overwrite_existing);
    const std::string named = "the workbook's sheets are 'README', 'Data', 'Standards': choose one with --sheet NAME";
    for (const char* options : {"", "--to-composition "}) {
        const Outcome o = batch(std::string(options) + "book.xlsx", in(dir));
        EXPECT_EQ(o.status, 1) << options;
        EXPECT_NE(o.err.find("names no oxide"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(named), std::string::npos) << o.err;
        const Outcome chosen = batch(std::string(options) + "--sheet Data book.xlsx", in(dir));
        EXPECT_EQ(chosen.status, 0) << chosen.err;
        EXPECT_EQ(chosen.err.find("--sheet NAME"), std::string::npos) << chosen.err;
    }
}

// What the header was taken to mean is told on standard error, and is no
// warning; a clean table warns of nothing.
TEST_F(Batch, SpreadsheetMappingIsNoWarning) {
    write("t.csv", "Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MgO,CaO,Na2O,K2O,FeOT,P_kbar,T_C\n"
                   "a,50,1.6,15,8,1.2,7,11,2.7,0.2,,1,1200\n");
    const Outcome o = batch("t.csv", in(dir));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "quorvex-batch: t.csv: 'Sample' \u2192 sample name; 'P_kbar' \u2192 pressure, kbar; 'T_C' \u2192 "
                     "temperature, \u00b0C; no column, taken as 0: Cr2O3, MnO, H2O; empty in every row, ignored: FeOT; "
                     "iron as FeO and Fe2O3 in 1 row\n");
}

// Values for every row are read as a cell is: no number, no value.
TEST_F(Batch, ConditionsForEveryRowMustBeNumbers) {
    write("t.csv", "Sample,SiO2,FeOT\na,50,9\n");
    for (const char* option : {"--pressure", "--temperature", "--fe3"})
        for (const char* value : {"nan", "inf", "-inf", "1e400", "NaN", "x", "1,5"}) {
            const Outcome o = batch(std::string(option) + " " + value + " t.csv", in(dir));
            EXPECT_EQ(o.status, 2) << option << " " << value;
            EXPECT_NE(o.err.find(option), std::string::npos) << o.err;
            EXPECT_FALSE(fs::exists(dir / "t_o.txt")) << option << " " << value;
        }
    EXPECT_EQ(batch("--pressure 1e3 --temperature 1.2e3 --fe3 .2 t.csv", in(dir)).status, 0);
}

TEST_F(Batch, SpreadsheetsRefusedAndRowsSkipped) {
    const std::string header = "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,P_kbar,T_C\n";
    const std::string row = ",50,1.6,15,9,7,11,2.7,0.2,1,1200\n";
    const struct {
        const char* name;
        std::string text;
        const char* args;
        const char* stderrpart;
        bool report;
    } cases[] = {
        {"iron both ways, disagreeing", "Sample,SiO2,FeO,Fe2O3,FeOT,MgO,P_kbar,T_C\na,50,8,1,10,7,1,1200\n", "",
         "row 2: the iron is given both ways, and they disagree", true},
        {"total iron, no ratio", "Sample,SiO2,FeOT,MgO,P_kbar,T_C\na,50,9,7,1,1200\n", "", "--fe3 0.15", false},
        {"no oxide in the header", "Basalts of 2024\nSample,SiO2,FeO\na,50,9\n", "", "names no oxide", false},
        {"text in a number column", header + "a" + row + "b,50,abc,15,9,7,11,2.7,0.2,1,1200\nc" + row, "",
         "row 3, column 'TiO2'", true},
        {"a sheet of a CSV file", header + "a" + row, "--sheet One", "sheet", false},
        {"a composition file to convert", "", "--to-composition", "spreadsheets only", false},
        {"a ratio beyond 1", header + "a" + row, "--fe3 1.5", "--fe3", false},
        {"a folder", "", "", "t.csv: is a folder, not a spreadsheet", false},
        {"a header beyond column XFD", "SiO2" + std::string(20000, ',') + "x\n", "", "beyond column 16384 (XFD)", false},
    };
    for (const auto& c : cases) {
        const bool composition = std::string(c.args) == "--to-composition";
        if (std::string(c.name) == "a folder") fs::create_directory(dir / "t.csv");
        const fs::path file = composition ? write("t.txt", good)
                              : fs::is_directory(dir / "t.csv") ? dir / "t.csv" : write("t.csv", c.text);
        const Outcome o = batch(std::string(c.args) + " -- " + file.filename().string(), in(dir));
        EXPECT_NE(o.status, 0) << c.name;
        EXPECT_NE(o.err.find(c.stderrpart), std::string::npos) << c.name << ": " << o.err;
        EXPECT_EQ(fs::exists(dir / "t_o.txt"), c.report) << c.name;
        if (c.report && std::string(c.name) == "text in a number column") {
            const std::string report = slurp(dir / "t_o.txt");
            // a record's block begins with its title and conditions
            EXPECT_NE(report.find("\na       1.0 kbar"), std::string::npos);
            EXPECT_EQ(report.find("\nb       1.0 kbar"), std::string::npos);
            EXPECT_NE(report.find("\nc       1.0 kbar"), std::string::npos);
        }
        fs::remove(dir / "t_o.txt");
        fs::remove(dir / "t.csv");
    }
}

// A row skipped fails the command once every output of the others is
// written: the same report, tables and spreadsheet as the table without it.
TEST_F(Batch, SkippedRowsLeaveEveryOutputOfTheOthers) {
    const std::string rows = "Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MgO,CaO,Na2O,K2O,P_kbar,T_C,logfO2\n"
                             "a,50,1.6,15,8,1.2,7,11,2.7,0.2,1,1200,-8.1\n"
                             "c,51,1.5,15,7.5,1.1,7,11,2.7,0.2,2,1150,-8.3\n";
    const std::string args = "--csv --mc 10 --target qfm t.csv";
    write("t.csv", rows + "b,50,abc,15,8,1.2,7,11,2.7,0.2,1,1200,-8.1\n");
    const Outcome skipped = batch(args, in(dir));
    const std::string report = slurp(dir / "t_o.txt"), csv = slurp(dir / "t_o.csv");
    EXPECT_EQ(skipped.status, 1);
    EXPECT_TRUE(skipped.err.ends_with("quorvex-batch: t.csv: 1 row was skipped; the report holds every other row\n"
                                      "  row 4, column 'TiO2': 'abc' is no number\n"))
        << skipped.err;

    write("t.csv", rows);
    const Outcome whole = batch(args, in(dir));
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(skipped.out, whole.out);
    for (const char* part : {"t_o.txt\n", "Target ", "Uncertainty in t.csv", "Models against", "t_o.csv\n"})
        EXPECT_NE(whole.out.find(part), std::string::npos) << part << " in\n" << whole.out;
    EXPECT_TRUE(report == slurp(dir / "t_o.txt")) << "the reports differ";
    EXPECT_TRUE(csv == slurp(dir / "t_o.csv")) << "the spreadsheets differ";
}

// Every row skipped is listed and counted once, whatever its cells hold: a NUL
// or an escape sequence is shown, not passed on, in the report's failure and
// in --to-composition's messages alike.
TEST_F(Batch, SkippedRowsListedWithTheirBytesShown) {
    const std::string text = "Sample,SiO2,MgO,CaO,P_kbar,T_C\n"
                             "a,50,7,11,1,1200\n"
                             "b,x" + std::string(1, '\0') + "y,7,11,1,1200\n"
                             "c,\x1b[2J,z,11,1,1200\n"
                             "d,50,7,11,1,1200\n"
                             "e,n.a.,7,11,1,1200\n";
    write("t.csv", text);
    const std::string listed = "t.csv: 3 rows were skipped; the report holds every other row\n"
                               "  row 3, column 'SiO2': 'x\\x00y' is no number\n"
                               "  row 4, column 'SiO2': '\\x1b[2J' is no number\n"
                               "  row 4, column 'MgO': 'z' is no number\n"
                               "  row 6, column 'SiO2': 'n.a.' is no number\n";
    const Outcome run = batch("t.csv", in(dir));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("quorvex-batch: " + listed), std::string::npos) << run.err;
    const Outcome converted = batch("--to-composition t.csv", in(dir));
    EXPECT_EQ(converted.status, 1);
    EXPECT_NE(converted.err.find("quorvex-batch: t.csv: row 3, column 'SiO2': 'x\\x00y' is no number\n"
                                 "quorvex-batch: t.csv: row 4, column 'SiO2': '\\x1b[2J' is no number\n"),
              std::string::npos)
        << converted.err;
    for (const Outcome& o : {run, converted})
        EXPECT_EQ(o.err.find_first_of(std::string("\0\x1b", 2)), std::string::npos) << o.err;
}

}  // namespace

namespace {

TEST_F(Batch, ModelsBesideTheModel) {
    write("m.txt", good);
    const Outcome own = batch("--models " + (dir / "m.txt").string());
    EXPECT_EQ(own.status, 0);
    EXPECT_NE(own.out.find("Models in " + (dir / "m.txt").string() + " at each record's own Fe3+/FeTot\n"
                           "Fe3+/FeTot  log fO2   KC1991    B2018   ON2018  title\n"),
              std::string::npos)
        << own.out;
    const Outcome target = batch("--models --target qfm+0.5 " + (dir / "m.txt").string());
    EXPECT_NE(target.out.find("Fe2O3   KC1991    B2018   ON2018  title\n"), std::string::npos) << target.out;
}

TEST_F(Batch, ModelsAgainstTheLogfo2MeasuredWithEachRecord) {
    // Two glasses with a measurement, one without, and one given as an offset.
    write("experiments.csv",
          "Sample,SiO2,TiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O,P2O5,Fe3FeT,P_bar,T_C,logfO2\n"
          "A,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.14,0.12,1,1250,-8.1\n"
          "B,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.14,0.3,1,1250,\n"
          "C,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.14,0.3,1,1250,-5.5\n");
    const Outcome o = batch("--csv " + (dir / "experiments.csv").string());
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string heading = "Models against the log fO2 measured in " + (dir / "experiments.csv").string() +
                                ": each model's log fO2 at the measured Fe3+/FeTot minus the measured\n"
                                "  measured    V2018   KC1991    B2018   ON2018  title\n";
    const std::size_t at = o.out.find(heading);
    ASSERT_NE(at, std::string::npos) << o.out;
    std::istringstream table(o.out.substr(at + heading.size()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 6u) << o.out;  // A, C, then mean, sd, RMSE, n (and the spreadsheet's path)
    EXPECT_TRUE(lines[0].starts_with("    -8.100") && lines[0].ends_with("  A")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("    -5.500") && lines[1].ends_with("  C")) << lines[1];
    EXPECT_EQ(lines[5], "         n        2        2        2        2");
    // Each model's residual is its own log fO2 at the ratio minus the measurement, in the spreadsheet too.
    const std::string csv = slurp(dir / "experiments_o.csv");
    EXPECT_NE(csv.find(",logfO2_measured,residual_V2018,residual_KC1991,residual_B2018,residual_ON2018,"),
              std::string::npos);
    // A composition file has no measurement: no such table.
    write("m.txt", good);
    EXPECT_EQ(batch((dir / "m.txt").string()).out.find("Models against"), std::string::npos);
}

// The lines of the table of models against measurements, from its column heads on.
std::string residualtable(const std::string& out) {
    const std::size_t at = out.find("  measured    V2018");
    return at == std::string::npos ? "" : out.substr(at);
}

// What a header or a row means, as the command tells it: a documented
// measurement header keeps the analysis' own iron, an export's computed log
// fO2 is no measurement however few of its columns are kept, a database's
// reference lines are no records, a measurement out of range is refused by
// its cell, and FeO beside --fe3 is total iron.
TEST_F(Batch, HeadersAndRowsMeanWhatTheySay) {
    const std::string glass = "A,50.2,1.6,14.9,8.1,1.5,9.45,7.7,11.4,2.7,0.16,1,1250,-8.1\n";
    const std::string head = "Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,FeOT,MgO,CaO,Na2O,K2O,P_kbar,T_C,";
    write("named.csv", head + "logfO2_measured\n" + glass);
    write("plain.csv", head + "logfO2\n" + glass);
    const Outcome named = batch("--fe3 0.3 named.csv", in(dir)), plain = batch("plain.csv", in(dir));
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_FALSE(residualtable(plain.out).empty()) << plain.out;
    EXPECT_EQ(residualtable(named.out), residualtable(plain.out));
    EXPECT_NE(named.err.find("named.csv, line 1: --fe3 0.3 is used by no row"), std::string::npos) << named.err;

    write("slim.csv", "title,P_kbar,T_C,Fe3_FeTot,logfO2,SiO2_wtpct,FeOT_wtpct,MgO_wtpct\nA,1,1200,0.15,-7.8,50,9,7\n");
    const Outcome slim = batch("slim.csv", in(dir));
    EXPECT_EQ(slim.status, 0) << slim.err;
    EXPECT_EQ(slim.out.find("Models against"), std::string::npos) << slim.out;
    EXPECT_NE(slim.err.find("laid out as the export ('SiO2_wtpct')"), std::string::npos) << slim.err;

    write("georoc.csv", "CITATION,SAMPLE NAME,SIO2(WT%),TIO2(WT%),AL2O3(WT%),FEOT(WT%),MGO(WT%),CAO(WT%)\n"
                        "[1],A1,50.1,1.5,15.2,9.8,7.5,11.3\n"
                        "[1],A2,51.1,1.4,15.0,9.6,7.1,11.0\n"
                        "References:,,,,,,,\n"
                        "\"[1] Smith et al. 2015, J. Petrol.\",,,,,,,\n");
    const Outcome georoc = batch("--fe3 0.15 --pressure 1 --temperature 1180 georoc.csv", in(dir));
    EXPECT_EQ(georoc.status, 0) << georoc.err;
    EXPECT_EQ(georoc.out, "georoc_o.txt\n");
    EXPECT_NE(georoc.err.find("; 2 rows without analyses skipped: 4\u20135\n"), std::string::npos) << georoc.err;
    EXPECT_EQ(georoc.err.find("warning"), std::string::npos) << georoc.err;
    EXPECT_EQ(slurp(dir / "georoc_o.txt").find("Smith"), std::string::npos);

    write("far.csv", head + "logfO2\n" + glass + "B,50.2,1.6,14.9,8.1,1.5,9.45,7.7,11.4,2.7,0.16,1,1250,-1e308\n");
    const Outcome far = batch("far.csv", in(dir));
    EXPECT_EQ(far.status, 1);
    EXPECT_NE(far.err.find("row 3, column 'logfO2': '-1e308' lies outside -40 to +10"), std::string::npos) << far.err;
    std::istringstream lines(far.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 120u) << line;

    write("feo.csv", "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\na,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16\n");
    const Outcome feo = batch("--fe3 0.12 --pressure 2 --temperature 1250 feo.csv", in(dir));
    EXPECT_EQ(feo.status, 0) << feo.err;
    EXPECT_NE(feo.err.find("'FeO' taken as total iron"), std::string::npos) << feo.err;
    EXPECT_EQ(slurp(dir / "feo_o.txt").find("zero Fe2O3"), std::string::npos);
}

TEST_F(Batch, AnAnswerOutsideItsOwnSpreadIsWarned) {
    // A wet rhyolite near a turn of its curve: its nominal log fO2 (-10.72)
    // lies above the p84 of its draws (-10.74), which a nominal answer alone
    // would not show.
    write("rhyolite.txt", "SiO2 TiO2 Al2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O H2O\nrhyolite\n"
                          "2 760 72.5 0.07 12.3 0.4 0.55 0.03 0.03 0.45 3.7 4.7 5.5\n*\n");
    const std::string warning = "): log fO2 -10.72 lies outside its own p16 to p84 over the draws (-12.01 to -10.74)";
    const Outcome drawn = batch("--mc 1000 --csv " + (dir / "rhyolite.txt").string());
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.err.find(warning), std::string::npos) << drawn.err;
    EXPECT_NE(slurp(dir / "rhyolite_o.csv").find("lies outside its own p16 to p84"), std::string::npos);
    // Without draws there is nothing to judge it by.
    EXPECT_EQ(batch((dir / "rhyolite.txt").string()).err.find("p16 to p84"), std::string::npos);
}

// A path beside the report, which stays as it was: a row per record and
// point, the same for a list, a line and a file of the same points, on any
// number of threads.
TEST_F(Batch, APathIsWrittenBesideTheUnchangedReport) {
    const fs::path in = write("in.txt", titled({"one", "two"}));
    ASSERT_EQ(batch(in.string()).status, 0);
    const std::string report = slurp(dir / "in_o.txt");

    const Outcome listed = batch("--jobs 1 --path 10:1300,5:1250,0:1200 " + in.string());
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, (dir / "in_o.txt").string() + "\n" + (dir / "in_o_path.csv").string() + "\n");
    EXPECT_EQ(slurp(dir / "in_o.txt"), report);
    const std::string path = slurp(dir / "in_o_path.csv");
    EXPECT_TRUE(path.starts_with("title,mode,target,path_step,P_kbar,T_C,Fe3_FeTot,logfO2,dQFM,")) << path;
    EXPECT_EQ(std::count(path.begin(), path.end(), '\n'), 1 + 2 * 3);

    write("points.csv", "P (MPa),T_C\n1000,1300\n500,1250\n0,1200\n");
    for (const std::string& same : {std::string("--jobs 2 --path-from 10:1300 --path-to 0:1200 --steps 3"),
                                    "--path-file " + (dir / "points.csv").string()}) {
        const Outcome o = batch(same + " " + in.string());
        ASSERT_EQ(o.status, 0) << same << "\n" << o.err;
        EXPECT_EQ(slurp(dir / "in_o_path.csv"), path) << same;
    }
}

TEST_F(Batch, WhatMakesNoPathIsRefused) {
    const fs::path in = write("in.txt", good);
    const struct {
        std::string options;
        int status;
        std::string message;
    } cases[] = {
        {"--path 10:1300,5", 2, "\"10:1300,5\" is no path"},
        {"--path 10:1300 --path-from 5:1250 --path-to 1:1200", 2, "give the path one way"},
        {"--path-from 5:1250", 2, "needs both --path-from and --path-to"},
        {"--path-from 5:1250 --path-to -1:1200", 2, "\"-1:1200\" is no path"},
        {"--path 10:1300 --steps 5", 2, "--steps: counts the points of --path-from to --path-to"},
        {"--steps 5", 2, "sets a path, which was not given"},
        {"--path 10:1300 --path-mode buffered", 2, "buffered holds the offset of --target"},
        {"--path 10:1300 --path-mode open", 2, "--path-mode"},
        {"--path-from 5:1250 --path-to 1:1200 --steps 1", 2, "--steps"},
        {"--path-file " + (dir / "none.csv").string(), 1, "none.csv: could not be opened"},
    };
    for (const auto& c : cases) {
        const Outcome o = batch(c.options + " " + in.string());
        EXPECT_EQ(o.status, c.status) << c.options << "\n" << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.options << "\n" << o.err;
        EXPECT_FALSE(fs::exists(dir / "in_o.txt")) << c.options << ": nothing runs";
    }
}

// Buffered: each row's offset is the target's, a row per ratio found.
TEST_F(Batch, ABufferedPathHoldsTheTargetsOffset) {
    const fs::path in = write("in.txt", good);
    const Outcome o = batch("--path-mode buffered --target nno-1 --path 10:1300,0.001:1200 " + in.string());
    ASSERT_EQ(o.status, 0) << o.err;
    std::istringstream rows(slurp(dir / "in_o_path.csv"));
    std::string header, row;
    std::getline(rows, header);
    const auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
        return out;
    };
    const std::vector<std::string> names = cells(header);
    const auto at = [&names](const char* name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    int count = 0;
    while (std::getline(rows, row)) {
        const std::vector<std::string> c = cells(row);
        EXPECT_EQ(c[at("mode")], "buffered");
        EXPECT_EQ(c[at("target")], "NNO-1");
        EXPECT_NEAR(std::stod(c[at("dNNO")]), -1, 1e-9);
        ++count;
    }
    EXPECT_EQ(count, 2);
}

}  // namespace

namespace {

// Ctrl-C, SIGTERM or SIGHUP during a run, or the reader of its output gone:
// the new report and spreadsheet, hidden until the run ends, are removed, the
// earlier report stays as it was, and the command ends by the signal, so that
// a shell gives 130, 143, 129 or 141 (as for any command in a pipe to head).
TEST_F(Batch, StopSignalsLeaveNoNewFile) {
    std::string big = names;
    for (int i = 0; i < 20000; ++i) big += "melt " + std::to_string(i) + "\n" + values;
    write("big.txt", big + "*\n");
    write("big_o.txt", "the earlier report\n");
    const std::set<std::string> before = filesin(dir);
    const auto hidden = [&] {
        int n = 0;
        for (const std::string& name : filesin(dir)) n += name.starts_with(".big_o.");
        return n;
    };
    // SIGPIPE stands for closing the end of the pipe the command writes to.
    const struct {
        const char* name;
        std::vector<int> sent;
        int endedby;
        bool outputheld;  // standard output a pipe no one reads: the run waits on it
        int ignored;      // a signal ignored when the command starts, as nohup ignores SIGHUP
    } cases[] = {
        {"Ctrl-C", {SIGINT}, SIGINT, false, 0},
        {"kill", {SIGTERM}, SIGTERM, false, 0},
        {"hangup", {SIGHUP}, SIGHUP, false, 0},
        // The first stop waits on the output; the second ends the command at once.
        {"Ctrl-C twice", {SIGINT, SIGINT}, SIGINT, true, 0},
        {"Ctrl-C, then kill", {SIGINT, SIGTERM}, SIGTERM, true, 0},
        {"the output's reader gone", {SIGPIPE}, SIGPIPE, true, 0},
        {"hangup under nohup", {SIGHUP, SIGTERM}, SIGTERM, false, SIGHUP},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / "big.txt").string();
        // A held output fills with the target's table, a row per record.
        const char* argv[] = {QUORVEX_BATCH, "--jobs", "1", "--csv", c.outputheld ? "--target" : "--mc",
                              c.outputheld ? "qfm" : "20", path.c_str(), nullptr};
        int output[2];
        ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
        // A page: full after a few dozen rows.
        const int capacity = ::fcntl(output[1], F_SETPIPE_SZ, 4096);
        ASSERT_GT(capacity, 0);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        if (c.outputheld)
            posix_spawn_file_actions_adddup2(&files, output[1], 1);
        else
            posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        // As a terminal's foreground job has them, whatever the test runner ignores.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            if (s != c.ignored) sigaddset(&defaults, s);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        // What is ignored here is ignored in the command from its start.
        struct sigaction ignore {}, kept {};
        ignore.sa_handler = SIG_IGN;
        if (c.ignored) ::sigaction(c.ignored, &ignore, &kept);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, QUORVEX_BATCH, &files, &attributes, const_cast<char**>(argv), environ);
        if (c.ignored) ::sigaction(c.ignored, &kept, nullptr);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        ::close(output[1]);
        ASSERT_EQ(spawned, 0);

        // Both new files are under way (the report's and the spreadsheet's),
        // and a held output is full: the run soon waits on its next write.
        const auto start = std::chrono::steady_clock::now();
        const auto waiting = [&] {
            int queued = 0;
            return hidden() < 2 || (c.outputheld && (::ioctl(output[0], FIONREAD, &queued) != 0 || queued < capacity));
        };
        while (waiting() && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_FALSE(waiting()) << c.name;
        if (c.outputheld) std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Whether the command ended within the time given, and how.
        int status = 0;
        const auto ended = [&](std::chrono::milliseconds within) {
            const auto from = std::chrono::steady_clock::now();
            do {
                if (::waitpid(pid, &status, WNOHANG) == pid) return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } while (std::chrono::steady_clock::now() - from < within);
            return false;
        };
        for (std::size_t i = 0; i + 1 < c.sent.size(); ++i) {
            ::kill(pid, c.sent[i]);
            // The command is still under way after all but the last.
            ASSERT_FALSE(ended(std::chrono::milliseconds(300)))
                << c.name << ": ended after " << strsignal(c.sent[i]) << " by " << strsignal(WTERMSIG(status));
        }
        if (c.sent.back() == SIGPIPE)
            ::close(output[0]);
        else
            ::kill(pid, c.sent.back());
        const bool done = ended(std::chrono::seconds(60));
        if (!done) ::kill(pid, SIGKILL), ::waitpid(pid, &status, 0);
        if (c.sent.back() != SIGPIPE) ::close(output[0]);
        ASSERT_TRUE(done) << c.name << ": still running a minute after " << strsignal(c.sent.back());
        EXPECT_TRUE(WIFSIGNALED(status)) << c.name << ": exited " << WEXITSTATUS(status);
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), c.endedby) << c.name << ": " << strsignal(WTERMSIG(status));
        }
        EXPECT_EQ(filesin(dir), before) << c.name;
        EXPECT_EQ(slurp(dir / "big_o.txt"), "the earlier report\n");
    }
}

}  // namespace
