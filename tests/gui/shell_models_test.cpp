// Second opinions in the window: the named buffers on the plot and as targets,
// the empirical models' curves, and the Models table, against the core's
// buffers, empirical models and solver; the plot's choices kept between sessions.
#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <cmath>

#include "model/crosschecks.h"
#include "model/evaluate.h"
#include "model/residuals.h"
#include "model/targetsolver.h"
#include "run/fieldformat.h"
#include "run/targettext.h"
#include "shell/contrast.h"
#include "shell/fugacityplot.h"
#include "shell/plotlines.h"
#include "harness.h"

using namespace quorvex;
Q_DECLARE_METATYPE(Target)

namespace {

// The good records, then one at a pressure beyond any rock's, 1e308 kbar,
// where the published buffers' pressure term, C (P - 1)/T with P in bar, is
// infinite. Made when asked: goodcomposition is another file's static.
QByteArray crushedcomposition() {
    return QByteArray(goodcomposition).replace("*\n", "crushed\n1e308 1200 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n*\n");
}

QString fixed(double v, int decimals) { return QString::asprintf("%.*f", decimals, v); }
// As the Models table shows a value: none for one that is no number.
// As the table shows a number: with a true minus sign.
QString shown(double v, int decimals) {
    return std::isfinite(v) ? fixed(v, decimals).replace('-', QChar(0x2212)) : QString::fromUtf8("—");
}
QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QChart* chartof(const Harness& h) { return h.part<QChartView>("Plot")->chart(); }

// The points of the series of that name, none when it is not in the chart.
QList<QPointF> drawn(const Harness& h, const QString& name) {
    for (QAbstractSeries* s : chartof(h)->series())
        if (s->objectName() == name) return qobject_cast<QXYSeries*>(s)->points();
    return {};
}

// The Buffers menu's entry for a buffer line by key, or the curves' entry.
QAction* choice(const Harness& h, const QString& key) {
    for (QAction* a : h.form.results()->buffermenu()->actions())
        if (a->data().toString() == key || (key == "curves" && a->objectName() == "ShowEmpiricalModels")) return a;
    qWarning("no choice %s", qPrintable(key));
    return nullptr;
}

// The buffer's log fO2 at the record's P and T, and its label, from the core.
double levelof(const QString& key, const Melt& melt) {
    if (const BufferInfo* b = findbuffer(key.toStdString())) return bufferlogfo2(b->buffer, melt);
    const BufferLevels own = referencebuffers(melt);
    return key == "qfm" ? own.qfm : key == "nno" ? own.nno : own.cco;
}
QString labelof(const QString& key) {
    const BufferInfo* b = findbuffer(key.toStdString());
    // The model's own named as its own: a published QFM lies close by.
    return b ? qtext(b->display) : key.toUpper() + " (model)";
}

QValueAxis* yaxis(const Harness& h) { return qobject_cast<QValueAxis*>(chartof(h)->axes(Qt::Vertical).value(0)); }

PlotChoices everything() {
    PlotChoices all;
    all.buffers.clear();
    for (const BufferLine& b : bufferlines()) all.buffers << b.key;
    all.empirical = true;
    return all;
}

}  // namespace

class ShellModelsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        QVERIFY(writefile(path("crushed.txt"), crushedcomposition()));
        QVERIFY(writefile(path("nonfinite.txt"), nonfinitecomposition));
    }

    // Every case starts as a new user would: the model's own buffers, no curves.
    void init() {
        isolatesettings();
        saveplotchoices(PlotChoices{});
    }

    // A buffer's line comes and goes with its entry in the menu, at the
    // buffer's level at the record's P and T, named in the legend and,
    // where its line is clear of the others, labelled by it; the choice
    // holds in the next window, and the one after.
    void bufferLineToggles_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("crowded");  // within a label's height of the model's own QFM: the legend alone names it
        QTest::newRow("IW, basalt") << "iw" << 0 << false;
        QTest::newRow("MH, andesite") << "mh" << 1 << false;
        QTest::newRow("QFM of Frost, basalt") << "frostqfm" << 0 << true;
        QTest::newRow("QFM of O'Neill, andesite") << "oneillqfm" << 1 << false;
        QTest::newRow("the model's own CCO, basalt") << "cco" << 0 << false;
    }
    void bufferLineToggles() {
        QFETCH(QString, key);
        QFETCH(int, record);
        QFETCH(bool, crowded);
        const bool bydefault = !findbuffer(key.toStdString());  // the model's own three are shown from the start
        auto check = [&](const Harness& h, bool on) {
            const QList<QPointF> line = drawn(h, key);
            QCOMPARE(!line.isEmpty(), on);
            QCOMPARE(choice(h, key)->isChecked(), on);
            QCOMPARE(plottags(chartof(h)).contains(labelof(key)), on && !crowded);
            QCOMPARE(legendnames(chartof(h)).contains(labelof(key)), on);
            if (!on || crowded) return;
            const double level = levelof(key, h.melt(record));
            QCOMPARE(line.size(), 2);
            for (const QPointF& p : line) QCOMPARE(p.y(), level);
            QVERIFY(yaxis(h)->min() < level && level < yaxis(h)->max());
            // The label by its own line, not by another's.
            const QRectF tag = plottags(chartof(h)).value(labelof(key));
            const double y = chartof(h)->mapToPosition(line.front()).y();
            QVERIFY2(tag.top() - 2 <= y && y <= tag.bottom() + 2, qPrintable(QString("%1 at %2").arg(y).arg(tag.top())));
        };
        {
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("good.txt"));
            h.select(record);
            check(h, bydefault);
            choice(h, key)->trigger();
            check(h, !bydefault);
        }
        {
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("good.txt"));
            h.select(record);
            check(h, !bydefault);
            choice(h, key)->trigger();
            check(h, bydefault);
        }
        Harness h(dir.path());
        h.run(path("good.txt"));
        h.select(record);
        check(h, bydefault);
    }

    // The empirical models' curves, off until chosen: each model's log fO2 at
    // the curve's ratios, named by a label on the plot and in the legend.
    void empiricalCurves() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(1);
        const QString own = "own ratio " + QString::fromStdString(fieldreal(h.melt(1).ownratio, 0, 4));
        // No target is solved: the legend names no star.
        const QString curve = QString::fromUtf8("log fO₂, 10 kbar, 1100 °C");
        QCOMPARE(legendnames(chartof(h)), QStringList({curve, "QFM (model)", "NNO (model)", "CCO (model)", "table", own}));
        for (const EmpiricalModel& m : empiricalmodels()) QVERIFY(drawn(h, qtext(m.name)).isEmpty());

        choice(h, "curves")->trigger();
        const std::vector<double> ratios = FugacityPlot::curveratios();
        for (const EmpiricalModel& m : empiricalmodels()) {
            const QList<QPointF> curve = drawn(h, qtext(m.name));
            QCOMPARE(curve.size(), qsizetype(ratios.size()));
            for (std::size_t i = 0; i < ratios.size(); ++i) {
                QCOMPARE(curve[i].x(), ratios[i]);
                QCOMPARE(curve[i].y(), m.logfo2(h.melt(1), ratios[i]));
                QVERIFY(yaxis(h)->min() < curve[i].y() && curve[i].y() < yaxis(h)->max());
            }
            QVERIFY2(plottags(chartof(h)).contains(qtext(m.name)), m.name.data());
        }
        QTRY_COMPARE(legendnames(chartof(h)), QStringList({curve, "QFM (model)", "NNO (model)", "CCO (model)", "KC1991",
                                                           "B2018", "ON2018", "table", own}));
        h.solve(TargetKind::qfm, 0.5);
        QCOMPARE(legendnames(chartof(h)).last(), QString("target"));

        Harness again(dir.path());
        again.run(path("good.txt"));
        QVERIFY(choice(again, "curves")->isChecked());
        QVERIFY(!drawn(again, "KC1991").isEmpty());
        choice(again, "curves")->trigger();
        for (const EmpiricalModel& m : empiricalmodels()) QVERIFY(drawn(again, qtext(m.name)).isEmpty());
        QVERIFY(!plottags(chartof(again)).contains("KC1991"));
    }

    // What is not finite is left out and named under the plot: the published
    // buffers at an infinite pressure, the empirical models for a record of zeros.
    void nonFiniteNamed_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("record");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("infinite pressure") << "crushed.txt" << 2 << QStringList({"IW (Frost 1991) line", "MH (Frost 1991) line"});
        QTest::newRow("all zeros") << "nonfinite.txt" << 1
                                   << QStringList({"200 of 200 KC1991 points", "200 of 200 B2018 points", "200 of 200 ON2018 points"});
    }
    void nonFiniteNamed() {
        QFETCH(QString, file);
        QFETCH(int, record);
        QFETCH(QStringList, named);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path(file));
        h.select(record);
        choice(h, "iw")->trigger();
        choice(h, "mh")->trigger();
        choice(h, "curves")->trigger();
        const QString note = h.text("PlotNote");
        for (const QString& n : named) QVERIFY2(note.contains(n), qPrintable(note));
        for (const char* name : {"iw", "mh", "KC1991", "B2018", "ON2018"})
            for (const QPointF& p : drawn(h, name)) QVERIFY2(std::isfinite(p.y()), name);
        QVERIFY(std::isfinite(yaxis(h)->min()) && std::isfinite(yaxis(h)->max()) && yaxis(h)->min() < yaxis(h)->max());
    }

    // An offset from a named buffer solves as the core does, stars its
    // point, and the answer greys once another buffer is picked.
    void namedBufferTarget_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<Target>("target");
        QTest::newRow("IW+3, basalt") << 0 << Target{TargetKind::buffer, 3, Buffer::frostiw};
        QTest::newRow("IW+2, andesite") << 1 << Target{TargetKind::buffer, 2, Buffer::frostiw};
        QTest::newRow("QFM of Frost +0.5") << 0 << Target{TargetKind::buffer, 0.5, Buffer::frostqfm};
        QTest::newRow("QFM of O'Neill -1") << 1 << Target{TargetKind::buffer, -1, Buffer::oneillqfm};
        QTest::newRow("MH-20, out of reach") << 0 << Target{TargetKind::buffer, -20, Buffer::frostmh};
    }
    void namedBufferTarget() {
        QFETCH(int, record);
        QFETCH(Target, target);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(record);
        h.solve(target);
        QCOMPARE(h.part<QComboBox>("TargetKind")->currentText(),
                 QString::fromUtf8("Δ") + labelof(QString::fromStdString(bufferlabel(target.buffer)).toLower()));

        const TargetSolution solution = solvetarget(h.melt(record), target);
        QCOMPARE(h.part<QWidget>("Answer")->isVisible(), solution.found());
        QList<QPointF> stars;
        for (const Result& r : solution.roots) stars.append({r.ratio, r.logfo2});
        QCOMPARE(drawn(h, "target"), stars);
        if (!solution.found()) {
            QCOMPARE(h.text("AnswerMessage"), QString::fromStdString(targetmessage(target, solution)));
            return;
        }
        QCOMPARE(h.text("AnswerRatio"), fixed(solution.roots.front().ratio, 4));
        QVERIFY(plottags(chartof(h)).contains("target"));

        auto* answer = h.part<QWidget>("Answer");
        QVERIFY(answer->isEnabled());
        h.settarget(Target{TargetKind::buffer, target.value, target.buffer == Buffer::frostwm ? Buffer::frostiw : Buffer::frostwm});
        QVERIFY(!answer->isEnabled());
        h.settarget(target);
        QVERIFY(answer->isEnabled());
    }

    // One row for the thermodynamic model and one for each empirical model:
    // log fO2 at the record's own ratio, and, once a target is solved, the
    // ratio each meets it at; the record followed, none shown as "nan".
    void modelsTable_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("solve");
        QTest::addColumn<Target>("target");
        QTest::newRow("basalt") << "good.txt" << 0 << false << Target{};
        QTest::newRow("andesite, IW+3") << "good.txt" << 1 << true << Target{TargetKind::buffer, 3, Buffer::frostiw};
        QTest::newRow("basalt, QFM+0.5") << "good.txt" << 0 << true << Target{TargetKind::qfm, 0.5};
        QTest::newRow("basalt, out of reach") << "good.txt" << 0 << true << Target{TargetKind::qfm, 30};
        QTest::newRow("all zeros, NNO+0") << "nonfinite.txt" << 1 << true << Target{TargetKind::nno, 0};
    }
    void modelsTable() {
        QFETCH(QString, file);
        QFETCH(int, record);
        QFETCH(bool, solve);
        QFETCH(Target, target);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path(file));
        if (solve) h.solve(target);  // on the first record: choosing another solves it again
        h.select(record);

        auto* table = h.part<QTableWidget>("ModelsTable");
        const std::span<const EmpiricalModel> models = empiricalmodels();
        const Melt& melt = h.melt(record);
        QCOMPARE(table->rowCount(), static_cast<int>(models.size()) + 1);
        auto at = [table](int row, int column) { return table->item(row, column) ? table->item(row, column)->text() : QString(); };
        QCOMPARE(at(0, 1), shown(h.records()[static_cast<std::size_t>(record)].logfo2, 3));
        for (std::size_t i = 0; i < models.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            QCOMPARE(at(row, 0), qtext(models[i].display));
            QCOMPARE(at(row, 1), shown(models[i].logfo2(melt, melt.ownratio), 3));
        }
        QVERIFY(table->horizontalHeaderItem(1)->text().endsWith(shown(melt.ownratio, 4)));

        QCOMPARE(table->isColumnHidden(2), !solve);
        if (solve) {
            QVERIFY(table->horizontalHeaderItem(2)->text().endsWith(QString::fromStdString(describetarget(target))));
            const TargetSolution solution = solvetarget(melt, target);
            QCOMPARE(at(0, 2), solution.found() ? fixed(solution.roots.front().ratio, 4) : QString::fromUtf8("—"));
            if (!solution.found())
                QCOMPARE(table->item(0, 2)->toolTip(), QString::fromStdString(targetmessage(target, solution)));
            const double logfo2 = targetlogfo2(melt, target);
            for (std::size_t i = 0; i < models.size(); ++i)
                QCOMPARE(at(static_cast<int>(i) + 1, 2), shown(models[i].ratio(melt, logfo2), 4));
        }
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 1; column < table->columnCount(); ++column)
                QVERIFY2(!at(row, column).contains("nan", Qt::CaseInsensitive) && !at(row, column).contains("inf", Qt::CaseInsensitive),
                         qPrintable(at(row, column)));
    }

    // A run of experiments: the selected record's residual against its
    // measured log fO2 beside each model, and the run's summary; none of it for
    // a file without measurements.
    void residualsAgainstExperiments() {
        QVERIFY(writefile(path("experiments.csv"),
                          "Sample,SiO2,TiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O,Fe3FeT,P_bar,T_C,logfO2\n"
                          "A,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.12,1,1250,-8.1\n"
                          "B,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.3,1,1250,\n"
                          "C,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.3,1,1250,-5.5\n"));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("experiments.csv"));
        auto* table = h.part<QTableWidget>("ModelsTable");
        auto at = [table](int row, int column) { return table->item(row, column) ? table->item(row, column)->text() : QString(); };
        QVERIFY(!table->isColumnHidden(3));
        QVERIFY(!table->isColumnHidden(4));
        for (int record : {0, 2}) {
            h.select(record);
            const Melt& melt = h.melt(record);
            const PerModel r = residuals(melt, h.records()[static_cast<std::size_t>(record)].logfo2);
            for (int row = 0; row < table->rowCount(); ++row)
                QCOMPARE(at(row, 3), shown(r[static_cast<std::size_t>(row)], 3));
        }
        QVERIFY2(at(0, 4).endsWith("n 2"), qPrintable(at(0, 4)));
        h.select(1);
        QCOMPARE(at(0, 3), QString::fromUtf8("—"));

        h.run(path("good.txt"));
        QVERIFY(table->isColumnHidden(3));
        QVERIFY(table->isColumnHidden(4));
    }

    // Every buffer and curve at once, on a light and a dark ground: each line
    // and label readable, no label over another or outside the plot.
    void everythingShown_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("record");
        QTest::newRow("light, basalt") << false << 0;
        QTest::newRow("light, andesite") << false << 1;
        QTest::newRow("dark, andesite") << true << 1;
    }
    void everythingShown() {
        QFETCH(bool, dark);
        QFETCH(int, record);
        saveplotchoices(everything());
        const QPalette light = QApplication::palette();
        if (dark) QApplication::setPalette(darkpalette());
        {
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("good.txt"));
            h.select(record);
            h.solve(Target{TargetKind::buffer, 3, Buffer::frostiw});
            QChart* chart = chartof(h);
            const QColor ground = chart->backgroundBrush().color();
            for (QAbstractSeries* s : chart->series())
                if (auto* line = qobject_cast<QLineSeries*>(s)) {
                    QVERIFY2(!line->points().isEmpty(), qPrintable(s->objectName()));
                    QVERIFY2(contrastratio(line->pen().color(), ground) >= 3, qPrintable(s->objectName()));
                }
            const QMap<QString, QRectF> found = plottags(chart);
            QVERIFY2(found.size() >= 8, qPrintable(QStringList(found.keys()).join(", ")));
            for (auto it = found.begin(); it != found.end(); ++it) {
                QVERIFY2(chart->plotArea().contains(it.value()), qPrintable(it.key()));
                for (auto other = std::next(it); other != found.end(); ++other)
                    QVERIFY2(!it.value().intersects(other.value()), qPrintable(it.key() + " meets " + other.key()));
            }
            for (QGraphicsItem* item : chart->childItems())
                if (!item->data(FugacityPlot::tagname).toString().isEmpty())
                    for (QGraphicsItem* text : item->childItems())
                        QVERIFY(contrastratio(static_cast<QGraphicsSimpleTextItem*>(text)->brush().color(), ground) >= 4.5);
        }
        QApplication::setPalette(light);
    }
};

QTEST_MAIN(ShellModelsTest)
#include "shell_models_test.moc"
