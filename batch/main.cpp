// quorvex-batch: writes the report of each composition file or spreadsheet beside it.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <optional>
#include <thread>

#include "batch/batchobserver.h"
#include "batch/clashes.h"
#include "batch/progressline.h"
#include "run/catchsignals.h"
#include "run/csvexport.h"
#include "run/deviationtext.h"
#include "run/reportfile.h"
#include "run/runreport.h"
#include "run/tablesource.h"
#include "run/targettext.h"
#include "table/compositionwriter.h"
#include "table/tablefile.h"
#include "textio/decimal.h"
#include "textio/errors.h"

namespace {

struct Options {
    bool csv = false;
    bool models = false;
    bool tocomposition = false;
    bool progress = false;  // asked for with --progress, or standard error is a terminal
    RunSettings run;
};

// Set by SIGINT, SIGTERM or SIGHUP: the run stops before its next record,
// its new files are removed on the way out, and the command then ends by the
// same signal, as the shell expects (exit status 130, 143, 129).
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);
volatile std::sig_atomic_t stopsignal = 0;

extern "C" void stoprun(int signal) {
    stopsignal = signal;
    interrupted.store(true);  // lock-free: safe in a handler
}

std::uint64_t filesize(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// A file's run as the batch command makes it: the spreadsheet, when asked
// for, is started beside the report once the input has opened.
class BatchRun : public BatchObserver {
public:
    BatchRun(const std::string& path, const Options& options)
        : BatchObserver(path, std::cerr, std::cout, options.run.target),
          wantcsv_(options.csv),
          montecarlo_(options.run.montecarlo.has_value()) {
        if (options.models) showmodels();
    }

    void started(const std::string& reportpath) override {
        if (!wantcsv_) return;
        csvfile_.emplace(csvname(reportpath));
        csv_.emplace(csvfile_->stream(), montecarlo_);
        exportto(&*csv_);
    }

    // Puts the spreadsheet in place and names it on standard output, with a
    // note when titles were cut there.
    void finish() {
        if (!csvfile_) return;
        csvfile_->close();
        std::cout << csvfile_->path() << '\n';
        if (csv_->cuttitles() > 0)
            std::cerr << "quorvex-batch: note: " << csvfile_->path() << ": " << csv_->cuttitles() << " title"
                      << (csv_->cuttitles() == 1 ? " is" : "s are") << " longer than " << CsvExport::longesttitle
                      << " bytes and cut there (the report holds them whole)\n";
    }

private:
    bool wantcsv_;
    bool montecarlo_;
    std::optional<OutputFile> csvfile_;
    std::optional<CsvExport> csv_;
};

// A number option read as a spreadsheet's cell is: a decimal within the range
// of doubles, so that nan, inf and 1e400 are refused as they are there.
CLI::Option* addnumber(CLI::App& app, const char* name, std::optional<double>& value, const char* help,
                       const char* type) {
    return app
        .add_option_function<std::string>(
            name,
            [&value, name](const std::string& text) {
                value = parsedecimal(text);
                if (!value)
                    throw CLI::ValidationError(name, "\"" + text + "\" is no number (a decimal such as 1.5 or 2e3, "
                                                     "within the range of numbers)");
            },
            help)
        ->type_name(type);
}

void failed(const std::string& message) {
    std::cout.flush();
    std::cerr << "quorvex-batch: " << message << std::endl;
}

// One file: its report, and its export when asked. False when it failed;
// whatever failed, the next file runs.
bool runone(const std::string& path, const Options& options) {
    try {
        BatchRun run(path, options);
        RunSettings settings = options.run;
        ProgressLine progress(std::cerr, path, filesize(path), isatty(STDERR_FILENO));
        if (options.progress)
            settings.progress = [&progress](long records, std::uint64_t bytes) { progress.update(records, bytes); };
        struct Cleared {
            ProgressLine& line;
            ~Cleared() { line.finish(); }
        } cleared{progress};
        std::cout << runreport(path, &run, settings) << '\n';
        if (settings.montecarlo) run.writespreads(std::cout, *settings.montecarlo);
        run.writeresiduals(std::cout);
        run.finish();
        std::cout.flush();
        return true;
    } catch (const RunCancelled&) {
        failed(path + ": interrupted; nothing was written for it");
    } catch (const RunError& e) {
        failed(e.what());
    } catch (const std::bad_alloc&) {
        failed(path + ": not enough memory to run this file; nothing was written for it");
    } catch (const std::exception& e) {
        failed(path + ": " + e.what() + "; nothing was written for it");
    }
    return false;
}

// A spreadsheet written as the equivalent composition file on standard output
// a record at a time, its warnings and then what its header was taken to mean
// on standard error. False when rows were skipped or it could not be read.
bool writecompositionof(const std::string& path, const Options& options) {
    try {
        if (!istablefile(path)) {
            failed(path + ": not a spreadsheet (.csv, .tsv or .xlsx): --to-composition converts spreadsheets only");
            return false;
        }
        TableSource table(
            path, options.run.table,
            [&path](const InputWarning& w) { std::cerr << "quorvex-batch: warning: " << path << ": " << w.message << '\n'; },
            options.run.cancel);
        CompositionWriter composition(std::cout);
        while (const std::optional<RecordValues> v = table.nextvalues()) composition.write(v->title, v->P, v->celsius, v->wt);
        composition.finish();
        std::cout.flush();
        std::cerr << "quorvex-batch: " << path << ": " << table.summary() << '\n';
        for (const RowMessage& e : table.skipped()) failed(path + ": " + e.text);
        if (table.skippedrows() > long(keptskipped))
            failed(path + ": " + std::to_string(table.skippedrows() - long(keptskipped)) + " more rows were skipped");
        return table.skippedrows() == 0;
    } catch (const RunError& e) {
        failed(e.what());
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Beyond a file-size limit a write then fails as a full disk does, and the
    // next file runs, rather than the signal ending the command.
    std::signal(SIGXFSZ, SIG_IGN);
    catchstopsignals(stoprun);

    CLI::App app(
        "Writes the oxygen-fugacity report of each composition file or spreadsheet beside it, named like it\n"
        "with the extension replaced by _o.txt, and prints the report's path.",
        "quorvex-batch");
    app.set_version_flag("--version", "quorvex-batch " QUORVEX_VERSION);

    Options options;
    options.run.cancel = &interrupted;
    std::string targettext;
    // Paths are bytes on Linux: they are passed on as the system gave them.
    std::vector<std::string> files;
    app.add_flag("--csv", options.csv, "Also write the results as a spreadsheet (<report name>.csv).");
    app.add_option("--target", targettext,
                   "Solve each record for every Fe3+/FeTot that gives fO2 TARGET: qfm+0.5, nno-1, cco+0, "
                   "logfo2=-8.2, or a named buffer such as iw-2 (see the user guide).")
        ->type_name("TARGET");
    const unsigned cores = std::thread::hardware_concurrency();
    options.run.jobs = cores > 0 ? static_cast<int>(cores) : 1;
    app.add_option("--jobs,-j", options.run.jobs,
                   "Threads that evaluate records (default: every core); 1 runs on one thread. The output is the "
                   "same for any number.")
        ->check(CLI::Range(1, 1024));
    app.add_flag("--models", options.models,
                 "Beside the model, the empirical models Kress & Carmichael (1991), Borisov et al. (2018) and "
                 "O'Neill et al. (2018): their log fO2 at each record's own Fe3+/FeTot, or with --target the "
                 "ratio each gives for it.");
    bool progress = false;
    app.add_flag("--progress", progress,
                 "Show the progress of each file on standard error even when it is not a terminal.");
    app.add_option("--sheet", options.run.table.sheet, "The worksheet of an xlsx workbook to read (default: the first).")
        ->type_name("NAME");
    TableOptions& given = options.run.table.options;
    addnumber(app, "--pressure", given.pressure, "Pressure in kbar for spreadsheet rows that give none.", "KBAR");
    addnumber(app, "--temperature", given.temperature, "Temperature in °C for spreadsheet rows that give none.",
              "CELSIUS");
    addnumber(app, "--fe3", given.fe3,
              "Fe3+/FeTot, 0 to 1, that divides a spreadsheet's total iron in rows that give no ratio.", "RATIO")
        ->check(CLI::Range(0.0, 1.0));
    long draws = 0;
    quorvex::MonteCarlo montecarlo;
    app.add_option("--mc", draws,
                   "Draw each record N times within its uncertainties and give the spread of its results (a table "
                   "on standard output, columns in the spreadsheet); the report is unchanged.")
        ->type_name("N")
        ->check(CLI::Range(1L, 100000000L));
    // Digits alone (from_chars takes no sign into an unsigned), read exactly: a
    // number beyond the seeds is no seed, rather than the largest one.
    app.add_option_function<std::string>(
           "--seed",
           [&montecarlo](const std::string& text) {
               const char* end = text.data() + text.size();
               const auto [stop, ec] = std::from_chars(text.data(), end, montecarlo.seed);
               if (ec != std::errc() || stop != end)
                   throw CLI::ValidationError("--seed", "\"" + text + "\" is no seed: give a whole number from 0 to "
                                                        "18446744073709551615");
           },
           "Seed of the draws (default 0, up to 2^64-1): the same seed, the same numbers.")
        ->type_name("S");
    const struct {
        const char* option;
        quorvex::Deviation* deviation;
        const char* help;
    } deviations[] = {
        {"--sd-oxides", &montecarlo.oxides,
         "One standard deviation of each oxide and of total iron, wt % or relative as 2% (default 2%)."},
        {"--sd-fe3", &montecarlo.fe3, "Of Fe3+/FeTot, absolute (default 0.02)."},
        {"--sd-p", &montecarlo.P, "Of the pressure, kbar or relative as 10% (default 10%)."},
        {"--sd-t", &montecarlo.T, "Of the temperature, °C or relative as 1% (default 10)."},
    };
    for (const auto& [option, deviation, help] : deviations)
        app.add_option_function<std::string>(
               option,
               [deviation, option](const std::string& text) {
                   const std::optional<quorvex::Deviation> parsed = parsedeviation(text);
                   if (!parsed)
                       throw CLI::ValidationError(option, "\"" + text + "\" is no uncertainty: give a number not below 0, "
                                                          "with % for a relative one");
                   *deviation = *parsed;
               },
               help)
            ->type_name("SD");
    app.add_flag("--to-composition", options.tocomposition,
                 "Write each spreadsheet as the equivalent composition file on standard output; no report.");
    app.add_option("FILE", files,
                   "Composition files, or spreadsheets (.csv, .tsv, .xlsx) (every argument after -- is a file).");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "quorvex-batch: " << e.what() << "\nTry 'quorvex-batch --help'.\n";
        return 2;
    }

    options.progress = progress || isatty(STDERR_FILENO);
    if (!targettext.empty() || app.count("--target")) {
        options.run.target = parsetarget(targettext);
        if (!options.run.target) {
            std::cerr << "quorvex-batch: " << notatarget(targettext) << "\nTry 'quorvex-batch --help'.\n";
            return 2;
        }
    }

    if (draws > 0) {
        montecarlo.draws = draws;
        options.run.montecarlo = montecarlo;
    } else {
        for (const char* name : {"--seed", "--sd-oxides", "--sd-fe3", "--sd-p", "--sd-t"})
            if (app.count(name)) {
                std::cerr << "quorvex-batch: " << name << " sets the draws of --mc N, which was not given\nTry "
                          << "'quorvex-batch --help'.\n";
                return 2;
            }
    }

    if (files.empty()) {
        std::cerr << "quorvex-batch: no composition file given\nTry 'quorvex-batch --help'.\n";
        return 2;
    }

    bool allok = true;
    const std::vector<std::string> refused = clashes(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!refused[i].empty()) {
            failed(files[i] + ": not run: " + refused[i]);
            allok = false;
            continue;
        }
        allok = (options.tocomposition ? writecompositionof(files[i], options) : runone(files[i], options)) && allok;
        if (interrupted) {
            std::cout.flush();
            endbysignal(stopsignal);
        }
    }

    // The printed paths and tables are the command's answer: losing them is a failure.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quorvex-batch: standard output could not be written: the paths and tables printed there are lost"
                  << std::endl;
        return 1;
    }
    return allok ? 0 : 1;
}
