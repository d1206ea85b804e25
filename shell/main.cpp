// quorvex: the window; a file named on the command line (as a file manager
// opens one with the program) runs as one dropped on it does.
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "run/catchsignals.h"
#include "shell/appicon.h"
#include "shell/form1.h"
#include "shell/programdir.h"
#include "shell/stopsignals.h"

int main(int argc, char* argv[]) {
    // Beyond a file-size limit a write then fails with a message, as on a full
    // disk, rather than the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);

    // Where the open dialog starts; found before Qt takes its own options out of argv.
    const std::string progdir = programdir(argc > 0 ? argv[0] : nullptr);

    // The name only: an explicit display name would be appended to every
    // caption ("AX 2 — Quorvex"), and the display name falls back to it anyway.
    QApplication::setApplicationName("Quorvex");
    QApplication::setApplicationVersion(QUORVEX_VERSION);
    QApplication app(argc, argv);
    app.setWindowIcon(appicon());

    QCommandLineParser options;
    options.setApplicationDescription(
        "Shows the window of Quorvex, which computes the oxygen fugacity of silicate melts and how it "
        "changes with their Fe3+/FeTot ratio, and writes a report beside each composition file or "
        "spreadsheet it runs.");
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument("FILE", "A composition file or spreadsheet (.csv, .tsv, .xlsx) to run at once.",
                                  "[FILE]");
    // What no option names may be a file whose name starts with a dash.
    if (!options.parse(QApplication::arguments()) && !options.unknownOptionNames().isEmpty()) {
        std::fprintf(stderr, "quorvex: %s\nPut -- before a file name that starts with -: quorvex -- -name.csv\n",
                     qPrintable(options.errorText()));
        return 1;
    }
    options.process(app);

    TForm1 Form1(QFile::decodeName(progdir.c_str()));
    // Stopped by a signal, a run removes its new files first.
    const StopSignals stopping([&Form1](int) {
        Form1.closestopping();
        QCoreApplication::exit(1);
    });
    Form1.show();
    if (!options.positionalArguments().isEmpty()) {
        const QString file = QFileInfo(options.positionalArguments().front()).absoluteFilePath();
        QTimer::singleShot(0, &Form1, [&Form1, file] { Form1.runcomposition(file); });
    }
    const int status = app.exec();
    if (stopping.caught()) {
        // Ended by the signal, as the shell and the session expect.
        endbysignal(stopping.caught());
    }
    return status;
}
