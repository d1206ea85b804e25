// quorvex: the window.
#include <QApplication>
#include <QFile>
#include <csignal>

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
    QApplication app(argc, argv);

    TForm1 Form1(QFile::decodeName(progdir.c_str()));
    // Stopped by a signal, a run removes its new files first.
    const StopSignals stopping([&Form1](int) {
        Form1.closestopping();
        QCoreApplication::exit(1);
    });
    Form1.show();
    const int status = app.exec();
    if (stopping.caught()) {
        // Ended by the signal, as the shell and the session expect.
        std::signal(stopping.caught(), SIG_DFL);
        std::raise(stopping.caught());
        return 128 + stopping.caught();
    }
    return status;
}
