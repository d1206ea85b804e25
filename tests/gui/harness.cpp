#include "harness.h"

#include <QChart>
#include <QDir>
#include <QGraphicsRectItem>
#include <QLegend>
#include <QLegendMarker>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "shell/fugacityplot.h"
#include "shell/settings.h"
#include "shell/targetpanel.h"

const QByteArray goodcomposition =
    "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n"
    "MORB glass 1\n"
    "5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n"
    "andesite A\n"
    "10 1100 58.0 0.9 17.0 5.0 2.0 3.5 7.0 3.5 1.5 1.0\n"
    "*\n";

const QByteArray warningcomposition = QByteArray(goodcomposition).replace("SiO2,", "sio2,").replace("FeO,", "FeOT,");

const QByteArray nonfinitecomposition =
    "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n"
    "no pressure\n"
    "0 1100 58.0 0.9 17.0 5.0 2.0 3.5 7.0 3.5 1.5 1.0\n"
    "nothing\n"
    "5 1200 0 0 0 0 0 0 0 0 0 0\n"
    "*\n";

QByteArray manymelts(long count) {
    QProcess generator;
    generator.start(QUORVEX_PYTHON, {QUORVEX_SOURCE_DIR "/bench/generate_melts.py", QString::number(count)});
    if (!generator.waitForFinished(120000) || generator.exitCode() != 0) return {};
    return generator.readAllStandardOutput();
}

void isolatesettings() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    // Every window starts at the design size, whatever an earlier case left.
    QSettings settings = windowsettings();
    for (const char* key : {"windowGeometry", "reportWidth", "tableColumns"}) settings.remove(key);
}

bool writefile(const QString& path, const QByteArray& content) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(content) == content.size();
}

QByteArray filebytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

Harness::Harness(const QString& progdir) : form((isolatesettings(), progdir)) {
    form.setfilechooser([this] {
        ++choosercalls;
        return next;
    });
    form.seterrorreporter([this](const QString& message) {
        messages << message;
        waitcursorinbox = QApplication::overrideCursor() != nullptr;
        return goon;
    });
    form.setsavechooser([this](const TForm1::SaveRequest& request) {
        suggestions << request.suggested;
        savefilters = request.filters;
        return savename;
    });
    form.setstopasker([this] {
        ++stopasks;
        return stop;
    });
    form.show();
    exposed = QTest::qWaitForWindowExposed(&form);
}

QMap<QString, QRectF> plottags(QChart* chart) {
    QMap<QString, QRectF> found;
    for (QGraphicsItem* item : chart->childItems()) {
        const QString name = item->data(FugacityPlot::tagname).toString();
        auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item);
        if (!name.isEmpty() && rect && rect->isVisible()) found[name] = rect->mapRectToParent(rect->rect());
    }
    return found;
}

QStringList legendnames(QChart* chart) {
    QStringList names;
    for (QLegendMarker* m : chart->legend()->markers())
        if (m->isVisible()) names << m->label();
    return names;
}

QXYSeries* Harness::series(const char* name) const {
    for (QAbstractSeries* s : part<QChartView>("Plot")->chart()->series())
        if (s->objectName() == name) return qobject_cast<QXYSeries*>(s);
    qWarning("no series %s", name);
    return nullptr;
}

void Harness::settarget(const quorvex::Target& target) { form.findChild<TargetPanel*>()->enter(target); }

void Harness::solve(const quorvex::Target& target) {
    settarget(target);
    QTest::mouseClick(part<QPushButton>("Solve"), Qt::LeftButton);
}
