// Drives the window through one run without a user, for timings, memory
// figures and screenshots: windowdrive FILE [WIDTHxHEIGHT|max] [SECONDS] [TARGET]
// runs FILE, prints the run's time, holds the window up SECONDS after it (0
// by default), then quits. The window is set to the size given (the design
// size by default; max: the whole screen) before the run and again after it,
// as a user would size it back after it has widened for the results. With
// TARGET (e.g. qfm+0.5 or iw-2) the first record's ratio for it is solved.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "run/targettext.h"
#include "shell/form1.h"
#include "shell/resultsview.h"
#include "shell/targetpanel.h"

int main(int argc, char* argv[]) {
    QApplication::setApplicationName("Quorvex");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: windowdrive FILE [WIDTHxHEIGHT|max] [SECONDS] [TARGET]\n");
        return 2;
    }
    const QString file = QFileInfo(args[1]).absoluteFilePath();
    const QString size = args.value(2, "821x407");
    const int hold = args.value(3, "0").toInt();
    const auto target = parsetarget(args.value(4).toStdString());

    TForm1 form(QFileInfo(file).absolutePath());
    form.seterrorreporter([](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return true;
    });
    auto place = [&] {
        if (size == "max")
            form.setGeometry(form.screen()->availableGeometry());
        else
            form.resize(size.section('x', 0, 0).toInt(), size.section('x', 1, 1).toInt());
    };
    place();
    form.show();

    QElapsedTimer clock;
    QObject::connect(&form, &TForm1::jobended, [&] {
        std::printf("%s: %.2f s\n", qPrintable(file), clock.elapsed() / 1000.0);
        std::fflush(stdout);
        place();
        if (target) {
            form.findChild<TargetPanel*>()->enter(*target);
            form.findChild<QPushButton*>("Solve")->click();
        }
        QTimer::singleShot(hold * 1000, &app, &QApplication::quit);
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        form.runcomposition(file);
    });
    return app.exec();
}
