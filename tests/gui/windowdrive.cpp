// Drives the window through one run without a user, for timings, memory
// figures and screenshots:
//   windowdrive [--draws N] [--dark] [--tab NAME] [--together] [--menu BUTTON] [--shot PNG]
//               [--save FIGURE [--mm WIDTH]] FILE [WIDTHxHEIGHT|max|open] [SECONDS] [TARGET]
// runs FILE, prints the run's time, holds the window up SECONDS after it (0
// by default), then quits. The window is set to the size given (the design
// size by default; max: the whole screen) before the run and again after it,
// as a user would size it back after it has grown for the results; open
// leaves it at the size it opens and grows to. With TARGET (e.g. qfm+0.5 or
// iw-2) the first record's ratio for it is solved; with --draws, the first
// record is drawn N times within its uncertainties. --dark gives the window
// a dark palette, --tab brings a results tab (Table, Models) to the front,
// --together plots the records in view in the table together, --menu opens
// the menu of a button (ExportChoices, Copy) under it, --shot saves
// the window as a picture when it quits, --save the plot as Save plot does
// (PNG, SVG or PDF by its extension), at a journal's width in mm with --mm.
// "ready" is printed once all of it is on screen.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "run/targettext.h"
#include "shell/form1.h"
#include "shell/fugacityplot.h"
#include "shell/plotexport.h"
#include "shell/resultsview.h"
#include "shell/targetpanel.h"
#include "darkpalette.h"

int main(int argc, char* argv[]) {
    QApplication::setApplicationName("Quorvex");
    QApplication app(argc, argv);
    QCommandLineParser options;
    const QCommandLineOption draws("draws", "Draws of the first record within its uncertainties.", "N", "0");
    const QCommandLineOption dark("dark", "A dark palette, in the Fusion style.");
    const QCommandLineOption tab("tab", "The results tab to bring to the front.", "NAME");
    const QCommandLineOption together("together", "Plot the records in view in the table together.");
    const QCommandLineOption shot("shot", "Save the window as a picture when it quits.", "PNG");
    const QCommandLineOption save("save", "Save the plot when it quits.", "FIGURE");
    const QCommandLineOption mm("mm", "The width of the saved plot in mm.", "WIDTH", "0");
    const QCommandLineOption menu("menu", "Open the menu of this button once ready.", "BUTTON");
    options.addOptions({draws, dark, tab, together, menu, shot, save, mm});
    options.addPositionalArgument("FILE", "The composition file to run.");
    options.process(app);
    const QStringList args = options.positionalArguments();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: windowdrive [--draws N] [--dark] [--tab NAME] [--together] [--menu BUTTON] [--shot PNG] "
                             "[--save FIGURE [--mm WIDTH]] FILE [WIDTHxHEIGHT|max|open] [SECONDS] [TARGET]\n");
        return 2;
    }
    const QString file = QFileInfo(args[0]).absoluteFilePath();
    const QString size = args.value(1, "821x407");
    const int hold = args.value(2, "0").toInt();
    const auto target = parsetarget(args.value(3).toStdString());
    if (options.isSet(dark)) {
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        QApplication::setPalette(darkpalette());
    }

    TForm1 form(QFileInfo(file).absolutePath());
    form.seterrorreporter([](const QString& message) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return true;
    });
    auto place = [&] {
        if (size == "max")
            form.setGeometry(form.screen()->availableGeometry());
        else if (size != "open")
            form.resize(size.section('x', 0, 0).toInt(), size.section('x', 1, 1).toInt());
    };
    place();
    form.show();
    quorvex::MonteCarlo montecarlo;
    montecarlo.draws = options.value(draws).toLong();
    form.results()->setmontecarlo(montecarlo);

    QElapsedTimer clock;
    QObject::connect(&form, &TForm1::jobended, [&] {
        std::printf("%s: %.2f s\n", qPrintable(file), clock.elapsed() / 1000.0);
        std::fflush(stdout);
        place();
        if (target) {
            form.findChild<TargetPanel*>()->enter(*target);
            form.findChild<QPushButton*>("Solve")->click();
        }
        if (options.isSet(together)) form.results()->plotinview();
        if (options.isSet(tab)) {
            auto* tabs = form.findChild<QTabWidget*>("ResultsTabs");
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i).startsWith(options.value(tab))) tabs->setCurrentIndex(i);
        }
        // Once the draws are in.
        auto* ready = new QTimer(&form);
        QObject::connect(ready, &QTimer::timeout, [&, ready] {
            if (montecarlo.draws > 0 && !form.results()->spread()) return;
            ready->stop();
            if (options.isSet(menu)) {
                QWidget* button = form.findChild<QWidget*>(options.value(menu));
                QMenu* shown = nullptr;
                if (auto* push = qobject_cast<QPushButton*>(button)) shown = push->menu();
                if (auto* tool = qobject_cast<QToolButton*>(button)) shown = tool->menu();
                // Under the button's right end, so that it stays over the window.
                if (shown) shown->popup(button->mapToGlobal(QPoint(button->width() - shown->sizeHint().width(), button->height())));
            }
            std::printf("ready\n");
            std::fflush(stdout);
            QTimer::singleShot(hold * 1000, &app, [&] {
                if (options.isSet(shot)) form.grab().save(options.value(shot));
                if (options.isSet(save))
                    saveplot(form.results()->plot()->chart(), options.value(save), options.value(mm).toDouble());
                QApplication::quit();
            });
        });
        ready->start(50);
    });
    QTimer::singleShot(0, [&] {
        clock.start();
        form.runcomposition(file);
    });
    return app.exec();
}
