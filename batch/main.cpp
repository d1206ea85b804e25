// quorvex-batch: writes the report of each composition file beside it.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <iostream>
#include <memory>

#include "batch/batchobserver.h"
#include "run/csvexport.h"
#include "run/reportfile.h"
#include "run/reportname.h"
#include "run/runreport.h"
#include "textio/errors.h"

namespace {

struct Options {
    bool csv = false;
    std::optional<Target> target;
};

// One file: its report, and its export when asked. False when it failed.
bool runone(const std::string& path, const Options& options) {
    try {
        std::unique_ptr<OutputFile> csvfile;
        std::unique_ptr<CsvExport> csv;
        if (options.csv) {
            csvfile = std::make_unique<OutputFile>(csvname(reportname(path)));
            csv = std::make_unique<CsvExport>(csvfile->stream());
        }
        BatchObserver observer(path, std::cerr, std::cout, csv.get(), options.target);
        ModelState state;
        const std::string report = runreport(state, path, &observer);
        std::cout << report << '\n';
        if (csvfile) {
            csvfile->close();
            std::cout << csvfile->path() << '\n';
        }
        std::cout.flush();
        return true;
    } catch (const RunError& e) {
        std::cout.flush();
        std::cerr << "quorvex-batch: " << e.what() << std::endl;
        return false;
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("quorvex-batch");
    QCoreApplication::setApplicationVersion(QUORVEX_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the oxygen-fugacity report of each composition file beside it, named like it\n"
        "with the extension replaced by _o.txt, and prints the report's path.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption csvoption("csv", "Also write the results as a spreadsheet (<report name>.csv).");
    const QCommandLineOption targetoption(
        "target",
        "Solve each record for the Fe3+/FeTot that gives fO2 TARGET: qfm+0.5, nno-1, cco+0 or logfo2=-8.2.",
        "TARGET");
    parser.addOption(csvoption);
    parser.addOption(targetoption);
    parser.addPositionalArgument("FILE", "Composition files.", "FILE...");
    if (!parser.parse(QCoreApplication::arguments())) {
        std::cerr << "quorvex-batch: " << parser.errorText().toStdString() << "\nTry 'quorvex-batch --help'.\n";
        return 2;
    }
    if (parser.isSet("help")) parser.showHelp(0);
    if (parser.isSet("version")) parser.showVersion();

    Options options;
    options.csv = parser.isSet(csvoption);
    if (parser.isSet(targetoption)) {
        const std::string text = parser.value(targetoption).toStdString();
        options.target = parsetarget(text);
        if (!options.target) {
            std::cerr << "quorvex-batch: target \"" << text
                      << "\" is none of qfm+X, nno+X, cco+X (or -X) and logfo2=X\nTry 'quorvex-batch --help'.\n";
            return 2;
        }
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        std::cerr << "quorvex-batch: no composition file given\nTry 'quorvex-batch --help'.\n";
        return 2;
    }

    bool allok = true;
    // Paths are bytes on Linux: pass them on as the system gave them.
    for (const QString& file : files) allok = runone(QFile::encodeName(file).toStdString(), options) && allok;
    return allok ? 0 : 1;
}
