// quorvex-batch: writes the report of each composition file or spreadsheet beside it.
#include <poll.h>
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
#include "batch/pathoptions.h"
#include "batch/progressline.h"
#include "run/catchsignals.h"
#include "run/csvexport.h"
#include "run/deviationtext.h"
#include "run/methodstext.h"
#include "run/provenance.h"
#include "run/pathexport.h"
#include "run/modelsdtext.h"
#include "run/reportfile.h"
#include "run/runreport.h"
#include "run/tablesource.h"
#include "run/targettext.h"
#include "table/compositionwriter.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "table/xlsxsheets.h"
#include "textio/decimal.h"
#include "textio/errors.h"

namespace {

struct Options {
    bool csv = false;
    bool models = false;
    bool tocomposition = false;
    bool progress = false;  // asked for with --progress, or standard error is a terminal
    RunSettings run;
    SummaryTable* summary = nullptr;  // every file's records summarised there, when asked
};

// Set by SIGINT, SIGTERM or SIGHUP, or by standard output's reader gone (as
// SIGPIPE): the run stops before its next record, its new files are removed
// on the way out, and the command then ends by the same signal, as the shell
// expects (exit status 130, 143, 129, 141).
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);
volatile std::sig_atomic_t stopsignal = 0;

extern "C" void stoprun(int signal) {
    stopsignal = signal;
    interrupted.store(true);  // lock-free: safe in a handler
}

// Standard output could not be written because no one reads it any more (the
// end of a pipe closed, as by head): a pipe or socket without a reader polls
// as an error. A full disk is no such stop.
bool readergone() {
    if (std::cout) return false;
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    return ::poll(&out, 1, 0) == 1 && (out.revents & POLLERR);
}

void stopifreadergone() {
    if (!interrupted && readergone()) stoprun(SIGPIPE);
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
          settings_(options.run),
          models_(options.models) {
        if (options.models) showmodels();
        if (options.summary) summarizeto(options.summary);
    }

    void started(const std::string& reportpath) override {
        if (settings_.path) {
            pathfile_.emplace(pathcsvname(reportpath));
            pathcsv_.emplace(pathfile_->stream());
        }
        if (!wantcsv_) return;
        csvfile_.emplace(csvname(reportpath));
        csv_.emplace(csvfile_->stream(), settings_.montecarlo.has_value());
        exportto(&*csv_);
    }

    void mapping(const std::string& summary) override {
        mapped_ = true;
        BatchObserver::mapping(summary);
    }
    // A spreadsheet's header was read and understood.
    bool mapped() const { return mapped_; }

    // The tables of --target and --models go to standard output as the run goes.
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results) override {
        BatchObserver::record(melt, results);
        stopifreadergone();
    }

    void path(const quorvex::Melt& melt, const std::vector<quorvex::PathStep>& steps) override {
        pathcsv_->record(melt, *settings_.path, steps);
    }

    // Puts the path and the spreadsheet in place, each with its provenance
    // beside it naming `inputs`, and names them on standard output, with a
    // note when titles were cut in the spreadsheet.
    void finish(const std::vector<InputIdentity>& inputs) {
        if (pathfile_) {
            pathfile_->close();
            writeprovenance(pathfile_->path(), settings_, models_, inputs, "path");
            std::cout << pathfile_->path() << '\n';
        }
        if (!csvfile_) return;
        csvfile_->close();
        writeprovenance(csvfile_->path(), settings_, models_, inputs, "results");
        std::cout << csvfile_->path() << '\n';
        if (csv_->cuttitles() > 0)
            std::cerr << "quorvex-batch: note: " << csvfile_->path() << ": " << csv_->cuttitles() << " title"
                      << (csv_->cuttitles() == 1 ? " is" : "s are") << " longer than " << CsvExport::longesttitle
                      << " bytes and cut there (the report holds them whole)\n";
    }

private:
    bool wantcsv_;
    const RunSettings& settings_;
    bool models_;
    bool mapped_ = false;
    std::optional<OutputFile> csvfile_;
    std::optional<CsvExport> csv_;
    std::optional<OutputFile> pathfile_;
    std::optional<PathExport> pathcsv_;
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

// A workbook whose first sheet could not be read as a table of analyses may
// hold them in another: its sheets, and how to choose one.
std::string othersheets(const std::string& path, const Options& options) {
    return options.run.table.sheet.empty() && istablefile(path) ? sheetchoicenote(path) : std::string();
}

// One file: its report, and its export when asked, whose provenance names
// `input`. False when it failed; whatever failed, the next file runs.
bool runone(const std::string& path, const Options& options, const std::optional<InputIdentity>& input) {
    std::optional<BatchRun> run;
    try {
        run.emplace(path, options);
        RunSettings settings = options.run;
        ProgressLine progress(std::cerr, path, filesize(path), isatty(STDERR_FILENO));
        if (options.progress)
            settings.progress = [&progress](long records, std::uint64_t bytes) { progress.update(records, bytes); };
        struct Cleared {
            ProgressLine& line;
            ~Cleared() { line.finish(); }
        } cleared{progress};
        // Rows skipped: every output of the others is written first.
        std::optional<RowsSkipped> skipped;
        std::string report;
        try {
            report = runreport(path, &*run, settings);
        } catch (const RowsSkipped& e) {
            skipped = e;
            report = e.reportpath();
        }
        std::cout << report << '\n';
        if (settings.montecarlo) run->writespreads(std::cout, *settings.montecarlo);
        run->writeresiduals(std::cout);
        run->finish(input ? std::vector{*input} : std::vector<InputIdentity>{});
        std::cout.flush();
        if (skipped) failed(skipped->what());
        return !skipped;
    } catch (const RunCancelled&) {
        failed(path + (stopsignal == SIGPIPE ? ": standard output was closed" : ": interrupted") +
               "; nothing was written for it");
    } catch (const TableError& e) {
        failed(e.what() + (run && !run->mapped() ? othersheets(path, options) : std::string()));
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
    } catch (const TableError& e) {
        failed(e.what() + othersheets(path, options));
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
    // A reader of standard output gone is a stop like the others (readergone),
    // so that the new files are removed before the command ends by SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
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
    std::string summarypath;
    app.add_option("--summary", summarypath,
                   "Also write a table with one row per record of every file (its own ratio, log fO2, the offsets, the "
                   "empirical models, the target's ratio and the spreads) to FILE, with its provenance beside it.")
        ->type_name("FILE");
    std::optional<int> digits;
    app.add_option("--digits", digits, "Round the numbers of --summary to N decimals (default: full precision).")
        ->type_name("N")
        ->check(CLI::Range(0, 17));
    bool methods = false;
    app.add_flag("--methods", methods,
                 "Print a methods paragraph for the run, with the references of the model, buffers and empirical "
                 "models it uses (files may be left out).");
    PathOptions pathoptions;
    addpathoptions(app, pathoptions);
    app.add_option_function<std::string>(
           "--model-sd",
           [&montecarlo](const std::string& text) {
               const std::optional<quorvex::PerModel> parsed = parsemodelsd(text);
               if (!parsed)
                   throw CLI::ValidationError("--model-sd", "\"" + text + "\" is no model error: " + modelsdsyntax);
               montecarlo.modelsd = *parsed;
           },
           "Each model's own error, one sd of its log fO2 added in every draw (the _total spreads): whole, the "
           "validation's figure over every experiment (default); in-range, over those in the model's range; none; "
           "or model=sd pairs such as thermo=0.5,kc1991=0.4 (thermo, kc1991, b2018, on2018).")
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
    } catch (const CLI::ExtrasError& e) {
        // What no option names may be a file whose name starts with a dash.
        std::cerr << "quorvex-batch: " << e.what()
                  << "\nPut -- before a file name that starts with -: quorvex-batch -- -name.csv\nTry 'quorvex-batch "
                     "--help'.\n";
        return 2;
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

    try {
        options.run.path = pathsettings(app, pathoptions, options.run.target);
    } catch (const CLI::ValidationError& e) {
        std::cerr << "quorvex-batch: " << e.what() << "\nTry 'quorvex-batch --help'.\n";
        return 2;
    } catch (const RunError& e) {
        std::cerr << "quorvex-batch: " << e.what() << "\n";
        return 1;
    }

    if (draws > 0) {
        montecarlo.draws = draws;
        options.run.montecarlo = montecarlo;
    } else {
        for (const char* name : {"--seed", "--sd-oxides", "--sd-fe3", "--sd-p", "--sd-t", "--model-sd"})
            if (app.count(name)) {
                std::cerr << "quorvex-batch: " << name << " sets the draws of --mc N, which was not given\nTry "
                          << "'quorvex-batch --help'.\n";
                return 2;
            }
    }

    if (options.tocomposition && !summarypath.empty()) {
        std::cerr << "quorvex-batch: --summary summarises results, which --to-composition does not compute\nTry "
                     "'quorvex-batch --help'.\n";
        return 2;
    }
    if (digits && summarypath.empty()) {
        std::cerr << "quorvex-batch: --digits rounds the table of --summary, which was not given\nTry "
                     "'quorvex-batch --help'.\n";
        return 2;
    }
    if (files.empty()) {
        if (methods && summarypath.empty()) {
            std::cout << methodstext(options.run, options.models);
            return 0;
        }
        std::cerr << "quorvex-batch: no composition file given\nTry 'quorvex-batch --help'.\n";
        return 2;
    }

    // One summary for every file, put in place once all have run.
    std::optional<OutputFile> summaryfile;
    std::optional<SummaryTable> summary;
    std::vector<InputIdentity> summarized;
    if (!summarypath.empty()) {
        try {
            summaryfile.emplace(summarypath);
        } catch (const RunError& e) {
            failed(e.what());
            return 1;
        }
        summary.emplace(summaryfile->stream(), digits, options.run.montecarlo.has_value(), options.run.target);
        options.summary = &*summary;
    }

    bool allok = true;
    const std::vector<std::string> refused = clashes(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!refused[i].empty()) {
            failed(files[i] + ": not run: " + refused[i]);
            allok = false;
            continue;
        }
        // Read once for its SHA-256, for every table that names it; a file that
        // cannot be read has no records in them, and its failure is told.
        std::optional<InputIdentity> input;
        if (options.csv || options.run.path || summaryfile) try {
                input = identify(files[i]);
            } catch (const RunError&) {
            }
        allok = (options.tocomposition ? writecompositionof(files[i], options) : runone(files[i], options, input)) &&
                allok;
        stopifreadergone();
        if (interrupted) {
            std::cout.flush();
            summaryfile.reset();  // its new file removed
            endbysignal(stopsignal);
        }
        if (summaryfile && input) summarized.push_back(*input);
    }
    if (summaryfile) {
        try {
            summaryfile->close();
            writeprovenance(summarypath, options.run, options.models, summarized, "summary");
            std::cout << summarypath << '\n';
        } catch (const RunError& e) {
            failed(e.what());
            allok = false;
        }
    }
    if (methods) std::cout << methodstext(options.run, options.models);

    // The printed paths and tables are the command's answer: losing them is a failure.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "quorvex-batch: standard output could not be written: the paths and tables printed there are lost"
                  << std::endl;
        return 1;
    }
    return allok ? 0 : 1;
}
