// The figure and the tables as they go into a paper: every name whole,
// which QFM each line and column is, a true minus sign, a band that holds in
// print, each record's pressure and temperature, several records on one plot,
// the figure saved at a journal's sizes; the summary table and the methods
// paragraph as the batch command gives them for the same run.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsItem>
#include <QGraphicsPathItem>
#include <QItemSelectionModel>
#include <QLabel>
#include <QHeaderView>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QImage>
#include <QClipboard>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>
#include <cmath>

#include "model/crosschecks.h"
#include "model/evaluate.h"
#include "model/montecarlo.h"
#include "run/provenance.h"
#include "run/targettext.h"
#include "textio/errors.h"
#include "shell/contrast.h"
#include "shell/exportwork.h"
#include "shell/fugacityplot.h"
#include "shell/plotlines.h"
#include "shell/pathview.h"
#include "shell/recordtable.h"
#include "shell/summarywork.h"
#include "harness.h"

using namespace quorvex;

namespace {

QChart* chartof(const Harness& h) { return h.part<QChartView>("Plot")->chart(); }

QLineSeries* lineof(const Harness& h, const QString& name) {
    for (QAbstractSeries* s : chartof(h)->series())
        if (s->objectName() == name) return qobject_cast<QLineSeries*>(s);
    return nullptr;
}

void choose(const Harness& h, const QString& key, bool on) {
    for (QAction* action : h.form.results()->buffermenu()->actions())
        if ((action->data().toString() == key || action->objectName() == key) && action->isChecked() != on) action->trigger();
}

// The two records of the composition file and a rhyolite, each at a P and T of its own.
QByteArray threerecords() {
    return QByteArray(goodcomposition).replace("*\n", "rhyolite R\n2 850 75 0.2 13 0.9 0.6 0.2 1 3.8 4.5 4\n*\n");
}

// What quorvex-batch prints on standard output; empty when it fails.
QByteArray batchoutput(const QStringList& arguments) {
    QProcess batch;
    batch.start(QUORVEX_BATCH, arguments);
    if (!batch.waitForFinished(120000) || batch.exitStatus() != QProcess::NormalExit || batch.exitCode() != 0) {
        qWarning("quorvex-batch %s: %s", qPrintable(arguments.join(' ')), batch.readAllStandardError().constData());
        return {};
    }
    return batch.readAllStandardOutput();
}

// The window's run made as the batch command's options ask: the draws, the
// target solved, the empirical models' curves shown.
void askasbatch(Harness& h, long draws, const QString& target, bool models) {
    if (draws > 0) {
        MonteCarlo mc;
        mc.draws = draws;
        mc.seed = 7;
        h.form.results()->setmontecarlo(mc);
    }
    if (!target.isEmpty()) h.solve(*parsetarget(target.toStdString()));
    choose(h, "ShowEmpiricalModels", models);
}

QStringList batchoptions(long draws, const QString& target, bool models) {
    QStringList options;
    if (draws > 0) options << "--mc" << QString::number(draws) << "--seed" << "7";
    if (!target.isEmpty()) options << "--target" << target;
    if (models) options << "--models";
    return options;
}

// The hue angle between two colours, 0 to 180 degrees.
double huedistance(const QColor& a, const QColor& b) {
    const double d = std::abs(a.hsvHueF() - b.hsvHueF()) * 360;
    return std::min(d, 360 - d);
}

}  // namespace

class ShellFigureTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        QVERIFY(writefile(path("experiments.csv"),
                          "Sample,SiO2,TiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O,Fe3FeT,P_bar,T_C,logfO2\n"
                          "A,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.12,1,1250,-8.1\n"
                          "B,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.3,1,1250,\n"
                          "C,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.3,1,1250,-5.5\n"));
        QVERIFY(writefile(path("three.txt"), threerecords()));
        // No pressure column: the window asks for it, the batch command takes --pressure.
        QVERIFY(writefile(path("nopressure.csv"), "Sample,SiO2,TiO2,Al2O3,FeOT,MgO,CaO,Na2O,K2O,Fe3FeT,T_C\n"
                                                  "A,50.2,1.6,14.9,9.45,7.7,11.4,2.7,0.16,0.12,1250\n"
                                                  "B,58,0.9,17,7,3.5,7,3.5,1.5,0.3,1100\n"));
    }
    void init() { saveplotchoices(PlotChoices{}); }

    // The Models tab gives each model's name whole, on two lines where the
    // window is narrow, at the design size and grown, with every column the
    // table has beside them.
    void modelNamesWhole_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("design size") << QSize(821, 407);
        QTest::newRow("grown") << QSize(1314, 760);
    }
    void modelNamesWhole() {
        QFETCH(QSize, size);
        Harness h(dir.path());
        // Experiments: the residual columns beside the names, and where each model meets a target.
        h.run(path("experiments.csv"));
        h.solve(TargetKind::qfm, 0.5);
        h.form.resize(size);
        QTRY_COMPARE(h.form.size(), size);
        auto* tabs = h.part<QTabWidget>("ResultsTabs");
        auto* models = h.part<QTableWidget>("ModelsTable");
        tabs->setCurrentWidget(models);
        QCoreApplication::processEvents();
        for (int row = 0; row < models->rowCount(); ++row) {
            const QModelIndex cell = models->model()->index(row, 0);
            const QString name = cell.data().toString();
            const QRect at = models->visualRect(cell);
            // The room the style leaves the text, a few pixels either side.
            const QRect needed = models->fontMetrics().boundingRect(QRect(0, 0, at.width() - 8, 1000),
                                                                     Qt::TextWordWrap, name);
            QVERIFY2(needed.width() <= at.width() - 8 && needed.height() <= at.height(),
                     qPrintable(QString("%1: %2 x %3 in %4 x %5").arg(name).arg(needed.width()).arg(needed.height())
                                    .arg(at.width()).arg(at.height())));
        }
    }

    // In the Table tab of a window 1314 pixels wide, ΔQFM is in view without
    // scrolling, with ΔQFM of Frost's QFM beside it when shown.
    void offsetsInView() {
        Harness h(dir.path());
        h.run(path("good.txt"));
        h.form.resize(1314, 760);
        QTRY_COMPARE(h.form.width(), 1314);
        choose(h, "frostqfm", true);
        auto* view = h.part<QTableView>("ResultsTable");
        h.part<QTabWidget>("ResultsTabs")->setCurrentWidget(view);
        QCoreApplication::processEvents();
        const QHeaderView* header = view->horizontalHeader();
        for (int column : {int(RecordTable::delqfm), int(RecordTable::delfrostqfm)}) {
            QVERIFY(!view->isColumnHidden(column));
            const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
            QVERIFY2(right <= view->viewport()->width(),
                     qPrintable(QString("%1 ends at %2 of %3").arg(RecordTable::header(column, true)).arg(right)
                                    .arg(view->viewport()->width())));
        }
    }

    // Which QFM: the model's own, which ΔQFM is taken from, and Frost's are
    // named apart in the legend, drawn in hues well apart, and given columns
    // of their own, each named for its QFM, when the models are shown.
    void whichQfm() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        RecordTable* table = h.form.results()->table();
        auto* view = h.part<QTableView>("ResultsTable");
        QVERIFY(view->isColumnHidden(RecordTable::delfrostqfm));
        QCOMPARE(table->headerData(RecordTable::delqfm, Qt::Horizontal).toString(), QString::fromUtf8("ΔQFM"));
        QVERIFY(!table->tsv().contains("Frost"));

        choose(h, "frostqfm", true);
        const QStringList legend = legendnames(chartof(h));
        QVERIFY2(legend.contains("QFM (model)") && legend.contains("QFM (Frost 1991)"), qPrintable(legend.join(", ")));
        const QColor model = lineof(h, "qfm")->pen().color(), frost = lineof(h, "frostqfm")->pen().color();
        QVERIFY2(huedistance(model, frost) >= 45, qPrintable(model.name() + " and " + frost.name()));
        QVERIFY(lineof(h, "qfm")->pen().style() != lineof(h, "frostqfm")->pen().style());

        choose(h, "frostqfm", false);
        choose(h, "ShowEmpiricalModels", true);
        QVERIFY(!view->isColumnHidden(RecordTable::delfrostqfm));
        QCOMPARE(table->headerData(RecordTable::delqfm, Qt::Horizontal).toString(), QString::fromUtf8("ΔQFM\n(model)"));
        QCOMPARE(table->headerData(RecordTable::delfrostqfm, Qt::Horizontal).toString(), QString::fromUtf8("ΔQFM\n(Frost)"));
        for (int record = 0; record < 2; ++record) {
            const RecordSummary& r = h.records()[static_cast<std::size_t>(record)];
            const double frostoffset = r.logfo2 - bufferlogfo2(Buffer::frostqfm, r.melt);
            QCOMPARE(table->cell(record, RecordTable::delfrostqfm), QString::asprintf("%.3f", frostoffset));
            // 0.1 to 0.2 apart: two columns that say different things.
            QVERIFY(std::abs(frostoffset - r.delqfm) > 0.05);
        }
        const QStringList head = table->tsv().section('\n', 0, 0).split('\t');
        QCOMPARE(head.indexOf(QString::fromUtf8("ΔQFM (Frost)")), head.indexOf(QString::fromUtf8("ΔQFM (model)")) + 1);
    }

    // Negative numbers with a true minus sign where the window shows them,
    // and with '-' in the text copied for a spreadsheet; the axis titles
    // with their subscripts and superscripts; the band's edges drawn.
    void typography() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.solve(TargetKind::nno, -1);
        QChart* chart = chartof(h);
        const QString minus(QChar(0x2212));
        QVERIFY2(chart->axes(Qt::Horizontal).value(0)->titleText() == QString::fromUtf8("Fe³⁺/ΣFe"),
                 qPrintable(chart->axes(Qt::Horizontal).value(0)->titleText()));
        QVERIFY(chart->axes(Qt::Vertical).value(0)->titleText().startsWith(QString::fromUtf8("log <i>f</i>O₂")));

        // The y axis's labels as laid out in the scene: every one negative here.
        QStringList shown;
        for (QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                shown << text->toPlainText();
        const QStringList labels = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).value(0))->categoriesLabels();
        QVERIFY(!labels.isEmpty());
        for (const QString& label : labels) {
            QVERIFY2(label.startsWith(minus), qPrintable(label));
            QVERIFY2(shown.contains(label), qPrintable(label + " not among " + shown.join(" | ")));
        }
        QVERIFY2(plottags(chart).contains("target"), "the target's label");
        QString tag;
        for (QGraphicsItem* item : chart->childItems())
            if (item->data(FugacityPlot::tagname).toString() == "target")
                for (QGraphicsItem* child : item->childItems())
                    if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(child)) tag = text->text();
        QVERIFY2(tag.contains(minus + "1") && !tag.contains('-'), qPrintable(tag));

        RecordTable* table = h.form.results()->table();
        const QString logfo2 = table->data(table->index(0, RecordTable::logfo2)).toString();
        QVERIFY2(logfo2.startsWith(minus), qPrintable(logfo2));
        QVERIFY(table->tsv().contains('\t' + QString(logfo2).replace(minus, "-") + '\t'));

        // The band of the draws: a tint, and edges dark enough to print.
        MonteCarlo mc;
        mc.draws = 40;
        h.form.results()->setmontecarlo(mc);
        QVERIFY(QTest::qWaitFor([&h] { return h.form.results()->spread() != nullptr; }, 60000));
        QAreaSeries* band = nullptr;
        for (QAbstractSeries* s : chart->series())
            if (s->objectName() == "band") band = qobject_cast<QAreaSeries*>(s);
        QVERIFY(band);
        const QColor ground = chart->backgroundBrush().color();
        QVERIFY(contrastratio(band->brush().color(), ground) >= 1.6);
        QVERIFY(band->pen().style() != Qt::NoPen);
        QVERIFY2(contrastratio(band->pen().color(), ground) >= 2.2, qPrintable(band->pen().color().name()));
    }

    // Three records on one plot, chosen by selecting their rows: each curve
    // in a hue of its own, named in the legend by its sample, pressure and
    // temperature; its own ratio and where it meets the target marked in that
    // hue; the p16–p84 of its draws as error bars, as laid out, in log fO2
    // and in the target's ratio; a true minus sign on the axis. The records
    // differ in P and T: no buffer line, and a note says why.
    void threeRecordsTogether() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("three.txt"));
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.records().size(), std::size_t(3));
        h.form.resize(1314, 760);
        QTRY_COMPARE(h.form.width(), 1314);
        MonteCarlo mc;
        mc.draws = 40;
        h.form.results()->setmontecarlo(mc);
        const Target target{TargetKind::qfm, 0.5};
        h.solve(target);
        auto* view = h.part<QTableView>("ResultsTable");
        view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(2, RecordTable::columns - 1)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(h.form.results()->together(), std::vector<int>({0, 1, 2}));
        QChart* chart = chartof(h);
        auto bars = [chart] {
            QMap<QString, QList<QGraphicsPathItem*>> found;
            for (QGraphicsItem* item : chart->childItems())
                if (auto* bar = qgraphicsitem_cast<QGraphicsPathItem*>(item); bar && bar->isVisible())
                    found[bar->data(FugacityPlot::tagerrorbar).toString()] << bar;
            return found;
        };
        // A bar in log fO2 and a bar in the ratio for each record, once its draws are in.
        QTRY_VERIFY_WITH_TIMEOUT(bars().size() == 3 && bars().first().size() == 2, 60000);
        QCoreApplication::processEvents();

        QScatterSeries* own = nullptr;
        for (QAbstractSeries* s : chart->series())
            if (s->objectName() == "own") own = qobject_cast<QScatterSeries*>(s);
        QVERIFY(own);
        const QStringList legend = legendnames(chart);
        std::vector<QColor> hues;
        for (int record = 0; record < 3; ++record) {
            const Melt& melt = h.melt(record);
            const QString title = QString::fromStdString(melt.title);
            QLineSeries* curve = lineof(h, QString("record %1").arg(record + 1));
            QVERIFY(curve);
            const QString named = title + QString::fromUtf8(", %1 kbar, %2 °C").arg(melt.P, 0, 'g', 6).arg(std::lround(melt.T - 273.15));
            QCOMPARE(curve->name(), named);
            QVERIFY2(legend.contains(named), qPrintable(legend.join(" | ")));
            const QColor hue = curve->pen().color();
            for (const QColor& other : hues) QVERIFY2(huedistance(hue, other) >= 30, qPrintable(hue.name() + " near " + other.name()));
            hues.push_back(hue);
            QVERIFY(contrastratio(hue, chart->backgroundBrush().color()) >= 3);
            // Its own ratio in its hue.
            const qsizetype at = own->points().indexOf(QPointF(melt.ownratio, evaluate(melt, melt.ownratio).logfo2));
            QVERIFY(at >= 0);
            QCOMPARE(own->pointConfiguration(static_cast<int>(at)).value(QXYSeries::PointConfiguration::Color).value<QColor>(), hue);

            // Its error bars where its draws put them, in its hue.
            const TargetSolution solution = solvetarget(melt, target);
            const Spreads spreads = montecarlo(melt, evaluate(melt, melt.ownratio), mc, &target, &solution);
            const QList<QGraphicsPathItem*> drawn = bars().value(title);
            QCOMPARE(drawn.size(), 2);
            const quorvex::Spread& logfo2 = spreads.inputs[quorvex::drawnquantity::logfo2];
            const quorvex::Spread& ratio = spreads.inputs[quorvex::drawnquantity::targetratio];
            const QPointF low = chart->mapToPosition({melt.ownratio, logfo2.p16}, own);
            const QPointF high = chart->mapToPosition({melt.ownratio, logfo2.p84}, own);
            const QPointF left = chart->mapToPosition({ratio.p16, solution.roots.front().logfo2}, own);
            const QPointF right = chart->mapToPosition({ratio.p84, solution.roots.front().logfo2}, own);
            QList<QRectF> extents;
            for (const QGraphicsPathItem* bar : drawn) {
                QCOMPARE(bar->pen().color(), hue);
                extents << bar->mapRectToParent(bar->path().boundingRect());
            }
            auto near = [](double a, double b) { return std::abs(a - b) < 1; };
            const bool found = std::any_of(extents.begin(), extents.end(), [&](const QRectF& r) {
                return near(r.center().x(), low.x()) && near(r.bottom(), low.y()) && near(r.top(), high.y());
            });
            QVERIFY2(found, qPrintable(title + ": no bar from p16 to p84 of log fO2"));
            QVERIFY2(std::any_of(extents.begin(), extents.end(), [&](const QRectF& r) {
                         return near(r.center().y(), left.y()) && near(r.left(), left.x()) && near(r.right(), right.x());
                     }),
                     qPrintable(title + ": no bar from p16 to p84 of the target's ratio"));
        }
        QCOMPARE(lineof(h, "qfm"), nullptr);
        QVERIFY(h.part<QLabel>("PlotNote")->text().contains("one pressure and temperature"));

        // The y axis's labels as laid out: a true minus sign, never a hyphen.
        int labelled = 0;
        for (QGraphicsItem* item : chart->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                const QString shown = text->toPlainText();
                QVERIFY2(!shown.contains('-'), qPrintable(shown));
                labelled += shown.startsWith(QChar(0x2212));
            }
        QVERIFY(labelled >= 3);

        // One record again, as chosen; then all the rows in view.
        h.form.results()->findChild<QAction*>("PlotAlone")->trigger();
        QVERIFY(h.form.results()->together().empty());
        QVERIFY(lineof(h, "curve"));
        QVERIFY(bars().isEmpty());
        h.form.results()->findChild<QAction*>("PlotInView")->trigger();
        QCOMPARE(h.form.results()->together(), std::vector<int>({0, 1, 2}));
    }

    // With a measured log fO2, the measured point stands beside the curves
    // at the record's own ratio, in the record's hue when several are drawn;
    // a record without one has none.
    void measuredBesideTheCurves() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("experiments.csv"));
        auto measured = [&h]() -> QScatterSeries* {
            for (QAbstractSeries* s : chartof(h)->series())
                if (s->objectName() == "measured") return qobject_cast<QScatterSeries*>(s);
            return nullptr;
        };
        QVERIFY(measured());
        QCOMPARE(measured()->points(), QList<QPointF>({{0.12, -8.1}}));
        QVERIFY(legendnames(chartof(h)).contains(QString::fromUtf8("measured log fO₂")));
        h.select(1);
        QCOMPARE(measured(), nullptr);

        auto* view = h.part<QTableView>("ResultsTable");
        view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(2, 0)),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QVERIFY(measured());
        QCOMPARE(measured()->points(), QList<QPointF>({{0.12, -8.1}, {0.3, -5.5}}));
        // The records share P and T: the buffer lines are drawn.
        QVERIFY(lineof(h, "qfm"));
        for (int k : {0, 1})
            QCOMPARE(measured()->pointConfiguration(k).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
                     lineof(h, QString("record %1").arg(2 * k + 1))->pen().color());
    }

    // One record's curve is named in the legend with where the record was
    // taken, as each curve of a plot of several is: a true minus sign below 0 °C.
    void conditionsOfOneRecord() {
        QVERIFY(writefile(path("cold.txt"), QByteArray(goodcomposition).replace("*\n", "cold glass\n0.5 -20 50.2 1.6 "
                                                                                      "14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n*\n")));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("cold.txt"));
        const char* const named[] = {"5 kbar, 1250 °C", "10 kbar, 1100 °C", "0.5 kbar, −20 °C"};
        for (int record = 0; record < 3; ++record) {
            h.select(record);
            const QStringList legend = legendnames(chartof(h));
            QVERIFY2(legend.contains(QString::fromUtf8("log fO₂, ") + QString::fromUtf8(named[record])),
                     qPrintable(legend.join(" | ")));
            QVERIFY2(!legend.join(' ').contains('-'), qPrintable(legend.join(" | ")));
        }
    }

    // The legend in rows inside the chart at any width, though its curve's
    // entry, with the record's conditions, is long and narrow ones follow it.
    void legendInsideAtEveryWidth() {
        QVERIFY(writefile(path("decimals.txt"), QByteArray(goodcomposition).replace("\n5 1250 ", "\n13.64 1218 ")));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("decimals.txt"));
        FugacityPlot plot;
        plot.draw(&h.melt(0), {}, Target{});
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        for (int width = 500; width <= 900; width += 5) {
            plot.resize(width, 400);
            QCoreApplication::processEvents();
            QRectF legend;
            for (QGraphicsItem* item : plot.chart()->legend()->childItems())
                for (QGraphicsItem* entry : item->childItems())
                    if (entry->isVisible()) legend |= entry->sceneBoundingRect();
            QVERIFY2(plot.chart()->sceneBoundingRect().contains(legend),
                     qPrintable(QString("at %1: the legend ends at %2").arg(width).arg(legend.right())));
        }
    }

    // Export → Summary table writes the bytes quorvex-batch --summary writes
    // for the same file and options, rounded as the dialog's filter says,
    // as --digits does, and the same provenance beside it.
    void summaryAsTheBatchWrites_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("draws");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("models");
        QTest::addColumn<int>("decimals");  // 0: in full
        QTest::addColumn<QStringList>("given");  // the batch command's options for what the window asked
        QTest::newRow("in full") << "good.txt" << 0 << "" << false << 0 << QStringList();
        QTest::newRow("drawn, a target, the models, 3 decimals") << "three.txt" << 40 << "qfm+0.5" << true << 3 << QStringList();
        QTest::newRow("a spreadsheet given its pressure") << "nopressure.csv" << 0 << "nno-1" << false << 2
                                                          << QStringList{"--pressure", "2"};
    }
    void summaryAsTheBatchWrites() {
        QFETCH(QString, file);
        QFETCH(int, draws);
        QFETCH(QString, target);
        QFETCH(bool, models);
        QFETCH(int, decimals);
        QFETCH(QStringList, given);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.form.setconditionsasker([](const QString&, const MissingConditions&) {
            TableOptions options;
            options.pressure = 2;
            return std::optional(options);
        });
        h.run(path(file));
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        askasbatch(h, draws, target, models);
        const QString saved = path("window summary.csv");
        QString offered;
        h.form.setsavechooser([&](const TForm1::SaveRequest& request) {
            offered = request.filters.value(0);
            if (request.chosenfilter) *request.chosenfilter = request.filters.value(decimals);
            return saved;
        });
        h.form.findChild<QAction*>("ExportSummary")->trigger();
        QVERIFY(h.waitjob());
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(offered, QString("Summary table, full precision (*.csv)"));
        QCOMPARE(h.text("Notice"), "Summary table written to " + QDir::toNativeSeparators(saved));

        QStringList arguments = batchoptions(draws, target, models) << given << "--summary" << path("batch.csv");
        if (decimals > 0) arguments << "--digits" << QString::number(decimals);
        QVERIFY(!batchoutput(arguments << path(file)).isEmpty());
        const QByteArray table = filebytes(saved);
        QCOMPARE(table.count("\r\n"), qsizetype(h.records().size() + 1));
        QCOMPARE(table, filebytes(path("batch.csv")));
        QCOMPARE(filebytes(path("window summary.meta.json")), filebytes(path("batch.meta.json")));
    }

    // Export CSV writes the bytes quorvex-batch --csv writes for the same
    // file, and the same provenance beside it.
    void csvAsTheBatchWrites_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("models");
        QTest::addColumn<QStringList>("given");
        QTest::newRow("a composition file") << "good.txt" << false << QStringList();
        QTest::newRow("a spreadsheet given its pressure, the models") << "nopressure.csv" << true
                                                                      << QStringList{"--pressure", "2"};
    }
    void csvAsTheBatchWrites() {
        QFETCH(QString, file);
        QFETCH(bool, models);
        QFETCH(QStringList, given);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.form.setconditionsasker([](const QString&, const MissingConditions&) {
            TableOptions options;
            options.pressure = 2;
            return std::optional(options);
        });
        h.run(path(file));
        // A target and draws are no columns of the long table.
        askasbatch(h, 40, "qfm+0.5", models);
        h.savename = path("window.csv");
        QTest::mouseClick(h.part<QPushButton>("ExportCsv"), Qt::LeftButton);
        QVERIFY(h.waitjob());
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QVERIFY(!batchoutput(batchoptions(0, "", models) << given << "--csv" << path(file)).isEmpty());
        const QString beside = path(QFileInfo(file).completeBaseName() + "_o");
        QCOMPARE(filebytes(h.savename), filebytes(beside + ".csv"));
        QCOMPARE(filebytes(path("window.meta.json")), filebytes(beside + ".meta.json"));
    }

    // A table cancelled part way leaves an earlier file of its name as it
    // was, and writes no provenance for itself.
    void cancelledExportKeepsTheEarlierFile_data() {
        QTest::addColumn<bool>("summary");
        QTest::newRow("CSV") << false;
        QTest::newRow("summary table") << true;
    }
    void cancelledExportKeepsTheEarlierFile() {
        QFETCH(bool, summary);
        Harness h(dir.path());
        h.run(path("three.txt"));
        QVERIFY(writefile(path("kept.csv"), "earlier\n"));
        const std::string kept = path("kept.csv").toStdString();
        ExportedRun run;
        run.settings.montecarlo = MonteCarlo{.draws = 1000};
        const Job::Work work = summary ? summarywork(kept, h.records(), run, std::nullopt) : exportwork(kept, h.records(), run);
        const std::atomic<bool> cancel{true};
        Job::Progress progress;
        QVERIFY_THROWS_EXCEPTION(RunCancelled, work(cancel, progress));
        QCOMPARE(filebytes(path("kept.csv")), QByteArray("earlier\n"));
        QVERIFY(!QFileInfo::exists(path("kept.meta.json")));
        QCOMPARE(QDir(dir.path()).entryList({"kept*"}), QStringList{"kept.csv"});
    }

    // Copy → Methods paragraph puts on the clipboard what quorvex-batch
    // --methods prints for the same run: the draws, the target once solved,
    // the empirical models when shown, the path once the Path page drew one.
    void methodsAsTheBatchPrints_data() {
        QTest::addColumn<int>("draws");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("models");
        QTest::addColumn<bool>("path");
        QTest::newRow("the model alone") << 0 << "" << false << false;
        QTest::newRow("drawn, a target, the models") << 40 << "nno-1" << true << false;
        QTest::newRow("along a path") << 0 << "" << false << true;
    }
    void methodsAsTheBatchPrints() {
        QFETCH(int, draws);
        QFETCH(QString, target);
        QFETCH(bool, models);
        QFETCH(bool, path);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(this->path("good.txt"));
        askasbatch(h, draws, target, models);
        QStringList arguments = batchoptions(draws, target, models);
        if (path) {
            // The page's path as it opens: 10 kbar and 1300 °C to 1 bar and 1200 °C, 50 points, closed.
            h.part<QTabWidget>("ResultsTabs")->setCurrentWidget(h.form.results()->pathview());
            QTRY_VERIFY(!h.form.results()->pathview()->steps().empty());
            arguments << "--path-from" << "10:1300" << "--path-to" << "0.001:1200";
        }
        QApplication::clipboard()->clear();
        h.form.results()->findChild<QAction*>("CopyMethods")->trigger();
        const QByteArray printed = batchoutput(arguments << "--methods");
        QVERIFY(!printed.isEmpty());
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(printed));
    }

    // Saved at a journal's column width: a PDF page and an SVG of that width
    // whose text is text, a PNG at 600 dpi; the plot on the screen as it was.
    void journalSizes_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("mm");
        QTest::newRow("PDF, single column") << "PDF, single column 85 mm (*.pdf)" << "one.pdf" << 85.0;
        QTest::newRow("SVG, double column") << "SVG, double column 175 mm (*.svg)" << "two.svg" << 175.0;
        QTest::newRow("PNG, single column") << "PNG, single column 85 mm, 600 dpi (*.png)" << "one.png" << 85.0;
    }
    void journalSizes() {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(double, mm);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.form.setsavechooser([&](const TForm1::SaveRequest& request) {
            if (request.filters.contains(filter) && request.chosenfilter) *request.chosenfilter = filter;
            return path(name);
        });
        const QSizeF onscreen = chartof(h)->size();
        QTest::mouseClick(h.part<QPushButton>("SavePlot"), Qt::LeftButton);
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(chartof(h)->size(), onscreen);
        const QByteArray saved = filebytes(path(name));
        if (name.endsWith(".pdf")) {
            // The page in points, 72 to the inch; text set in a font, not drawn as outlines.
            const QRegularExpressionMatch box = QRegularExpression("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]").match(QString::fromLatin1(saved));
            QVERIFY(box.hasMatch());
            QVERIFY2(std::abs(box.captured(1).toDouble() - mm / 25.4 * 72) < 1, qPrintable(box.captured(1)));
            QVERIFY(saved.contains("/FontFile") || saved.contains("/Type /Font") || saved.contains("/Type/Font"));
        } else if (name.endsWith(".svg")) {
            const QRegularExpressionMatch width = QRegularExpression("<svg width=\"([0-9.]+)mm\"").match(QString::fromUtf8(saved));
            QVERIFY(width.hasMatch());
            QVERIFY2(std::abs(width.captured(1).toDouble() - mm) < 0.5, qPrintable(width.captured(1)));
            QVERIFY(saved.contains("<text"));
            QVERIFY(saved.contains("QFM (model)"));
        } else {
            const QImage image = QImage::fromData(saved);
            QVERIFY2(std::abs(image.width() - mm / 25.4 * 600) <= 1, qPrintable(QString::number(image.width())));
            QCOMPARE(std::lround(image.dotsPerMeterX() * 0.0254), 600L);
        }
    }
};

QTEST_MAIN(ShellFigureTest)
#include "shell_figure_test.moc"
