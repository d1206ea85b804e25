// quorvex-batch: writes the report of each composition file beside it.
#include <QCoreApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <iostream>

#include "model/modelstate/modelstate.h"
#include "run/runreport.h"
#include "textio/errors.h"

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
    parser.addPositionalArgument("FILE", "Composition files.", "FILE...");
    if (!parser.parse(QCoreApplication::arguments())) {
        std::cerr << "quorvex-batch: " << parser.errorText().toStdString() << "\n"
                  << "Try 'quorvex-batch --help'.\n";
        return 2;
    }
    if (parser.isSet("help")) parser.showHelp(0);
    if (parser.isSet("version")) parser.showVersion();
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        std::cerr << "quorvex-batch: no composition file given\nTry 'quorvex-batch --help'.\n";
        return 2;
    }

    bool allok = true;
    for (const QString& file : files) {
        // Paths are bytes on Linux: pass them on as the system gave them.
        const std::string path = QFile::encodeName(file).toStdString();
        try {
            ModelState state;
            std::cout << runreport(state, path) << std::endl;
        } catch (const RunError& e) {
            std::cout.flush();
            std::cerr << "quorvex-batch: " << e.what() << std::endl;
            allok = false;
        }
    }
    return allok ? 0 : 1;
}
