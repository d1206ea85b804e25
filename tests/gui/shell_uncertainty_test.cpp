// How sure the window's answers are: the selected record's draws as a band on
// the plot, a range under the target's answer and a ± in the table, against
// the core's draws; the Uncertainty dialog and what it keeps.
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>

#include "model/evaluate.h"
#include "model/montecarlo.h"
#include "model/targetsolver.h"
#include "shell/fugacityplot.h"
#include "run/recordspread.h"
#include "shell/uncertaintydialog.h"
#include "harness.h"

using namespace quorvex;
namespace q = drawnquantity;
Q_DECLARE_METATYPE(Target)

namespace {

MonteCarlo draws(long count, std::uint64_t seed = 0) {
    MonteCarlo mc;
    mc.draws = count;
    mc.seed = seed;
    return mc;
}

MonteCarlo noiseless(long count) {
    MonteCarlo mc = draws(count);
    mc.oxides = mc.fe3 = mc.P = mc.T = Deviation{0, false};
    return mc;
}

// The selected record's spreads, once its draws are in.
bool waitspread(const Harness& h) {
    return QTest::qWaitFor([&h] { return h.form.results()->spread() != nullptr; }, 60000);
}

// The band's lower and upper edges; none when it is not in the chart.
struct Band {
    QList<QPointF> low, high;
};
Band bandof(const Harness& h) {
    for (QAbstractSeries* s : h.part<QChartView>("Plot")->chart()->series())
        if (auto* area = qobject_cast<QAreaSeries*>(s); area && s->objectName() == "band")
            return {area->lowerSeries()->points(), area->upperSeries()->points()};
    return {};
}

QString spreadcell(const Harness& h, int record, int column = RecordTable::logfo2spread) {
    return h.form.results()->table()->cell(record, column);
}

}  // namespace

class ShellUncertaintyTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
    }

    // Every case starts with no draws, as a new user does.
    void init() {
        isolatesettings();
        savemontecarlo(MonteCarlo{});
    }

    // No draws, no band and no ±; with draws but no deviation at all, every
    // draw is the record itself and the band lies on its curve, while the
    // model's own error still spreads it. The records in view in the table
    // get a ±; turned off, the band and every ± go.
    void bandFollowsDraws() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        QVERIFY(!h.form.results()->spread());
        QVERIFY(bandof(h).high.isEmpty());
        QVERIFY(spreadcell(h, 0).isEmpty());
        // The heading says which spread the ± is.
        QVERIFY(h.form.results()->table()->headerData(RecordTable::logfo2spread, Qt::Horizontal, Qt::ToolTipRole).toString().contains(
            QString::fromUtf8("Half the width of log fO2's p16–p84")));

        h.form.results()->setmontecarlo(noiseless(20));
        QVERIFY(waitspread(h));
        const Band band = bandof(h);
        QCOMPARE(band.high.size(), 25);
        QCOMPARE(band.low.size(), 25);
        for (qsizetype i = 0; i < band.high.size(); ++i) {
            QCOMPARE(band.low[i].x(), band.high[i].x());
            const double curve = evaluate(h.melt(0), band.high[i].x()).logfo2;
            QVERIFY2(std::abs(band.low[i].y() - curve) < 1e-9 && std::abs(band.high[i].y() - curve) < 1e-9,
                     qPrintable(QString("at %1: %2 to %3 around %4").arg(band.high[i].x()).arg(band.low[i].y()).arg(band.high[i].y()).arg(curve)));
        }
        QCOMPARE(band.high.front().x(), FugacityPlot::curveratios().front());
        QCOMPARE(band.high.back().x(), FugacityPlot::curveratios().back());
        QCOMPARE(spreadcell(h, 0), QString("0.000"));
        // Every record in view in the table gets its ±, not only those selected.
        QTRY_COMPARE(spreadcell(h, 1), QString("0.000"));
        const double withmodel = spreadcell(h, 0, RecordTable::logfo2spreadtotal).toDouble();
        QVERIFY2(std::abs(withmodel - 0.597) < 0.15, qPrintable(spreadcell(h, 0, RecordTable::logfo2spreadtotal)));
        QVERIFY(h.form.results()->table()->headerData(RecordTable::logfo2spreadtotal, Qt::Horizontal, Qt::ToolTipRole)
                    .toString().contains("model's own error"));

        h.select(1);
        QVERIFY(waitspread(h));
        QCOMPARE(spreadcell(h, 0), QString("0.000"));
        QCOMPARE(spreadcell(h, 1), QString("0.000"));

        h.form.results()->setmontecarlo(MonteCarlo{});
        QVERIFY(!h.form.results()->spread());
        QVERIFY(bandof(h).high.isEmpty());
        QVERIFY(spreadcell(h, 0).isEmpty() && spreadcell(h, 1).isEmpty());
        QVERIFY(spreadcell(h, 0, RecordTable::logfo2spreadtotal).isEmpty());
    }

    // A record whose nominal log fO2 lies outside its own draws (a wet
    // rhyolite near a turn of its curve) is named in the warnings once, as the
    // batch command names it.
    void illConditionedWarned() {
        QVERIFY(writefile(path("rhyolite.txt"), "SiO2 TiO2 Al2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O H2O\nrhyolite\n"
                                                "2 760 72.5 0.07 12.3 0.4 0.55 0.03 0.03 0.45 3.7 4.7 5.5\n*\n"));
        Harness h(dir.path());
        h.run(path("rhyolite.txt"));
        const std::size_t before = h.form.results()->warnings().size();
        for (int twice = 0; twice < 2; ++twice) {
            h.form.results()->setmontecarlo(draws(1000));
            QVERIFY(waitspread(h));
        }
        QCOMPARE(h.form.results()->warnings().size(), before + 1);
        QVERIFY(h.form.results()->warnings().back().message.starts_with(
            "log fO2 -10.72 lies outside its own p16 to p84 over the draws (-12.01 to -10.74)"));
    }

    // A seed draws the same band in another window; another seed another
    // band. The band brackets the curve, and the ± is half its width at the
    // record's own ratio, as the core's spreads give it.
    void seedRepeatsBand() {
        struct Seen {
            Band band;
            QString cell, core;  // the table's ± and half the core's p16–p84 width
            QString celltotal, coretotal;  // the same with the model's error
        };
        auto drawnunder = [this](std::uint64_t seed) {
            Harness h(dir.path());
            h.run(path("good.txt"));
            h.select(1);
            h.form.results()->setmontecarlo(draws(300, seed));
            if (!waitspread(h)) return Seen{};
            const Spreads core = montecarlo(h.melt(1), evaluate(h.melt(1), h.melt(1).ownratio), draws(300, seed));
            const quorvex::Spread &inputs = core.inputs[q::logfo2], &total = core.total[q::logfo2];
            return Seen{bandof(h), spreadcell(h, 1), QString::number((inputs.p84 - inputs.p16) / 2, 'f', 3),
                        spreadcell(h, 1, RecordTable::logfo2spreadtotal),
                        QString::number((total.p84 - total.p16) / 2, 'f', 3)};
        };
        const Seen a = drawnunder(7), b = drawnunder(7), c = drawnunder(8);
        QCOMPARE(a.band.high.size(), 25);
        QCOMPARE(a.band.low, b.band.low);
        QCOMPARE(a.band.high, b.band.high);
        QCOMPARE(c.band.high.size(), 25);
        QVERIFY(a.band.high != c.band.high);
        QCOMPARE(a.cell, a.core);
        QCOMPARE(a.celltotal, a.coretotal);
        QVERIFY(a.cell.toDouble() > 0);
        QVERIFY(a.celltotal.toDouble() > a.cell.toDouble());
        const std::vector<double> ratios = bandratios(FugacityPlot::curveratios(), 25);
        Harness h(dir.path());
        h.run(path("good.txt"));
        const std::vector<double> curve = logfo2curve(h.melt(1), ratios);
        for (qsizetype i = 0; i < a.band.high.size(); ++i)
            QVERIFY(a.band.low[i].y() < curve[static_cast<std::size_t>(i)] && curve[static_cast<std::size_t>(i)] < a.band.high[i].y());
    }

    // The target's answer with the p16–p84 range of its ratio over the
    // draws, which holds the answer, as the core's spreads give it: from the
    // inputs alone and, wider, with the model's error.
    void targetRangeHoldsAnswer_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<Target>("target");
        QTest::newRow("basalt at QFM") << 0 << Target{TargetKind::qfm, 0};
        QTest::newRow("andesite at NNO+1") << 1 << Target{TargetKind::nno, 1};
        QTest::newRow("basalt at log fO2 -9") << 0 << Target{TargetKind::logfo2, -9};
    }
    void targetRangeHoldsAnswer() {
        QFETCH(int, record);
        QFETCH(Target, target);
        Harness h(dir.path());
        h.run(path("good.txt"));
        h.select(record);
        h.form.results()->setmontecarlo(draws(400, 3));
        QVERIFY(waitspread(h));
        QVERIFY(!h.part<QLabel>("AnswerRange")->isVisible());
        h.solve(target);
        QVERIFY(waitspread(h));
        const TargetSolution solution = solvetarget(h.melt(record), target);
        QVERIFY(solution.found());
        const Spreads& shown = h.form.results()->spread()->spreads;
        QVERIFY(shown.targeted);
        const quorvex::Spread &range = shown.inputs[q::targetratio], &total = shown.total[q::targetratio];
        const double answer = solution.roots.front().ratio;
        QVERIFY2(range.p16 < answer && answer < range.p84, qPrintable(QString("%1 outside %2 to %3").arg(answer).arg(range.p16).arg(range.p84)));
        QVERIFY(total.p16 < range.p16 && range.p84 < total.p84);
        const Spreads core = montecarlo(h.melt(record), evaluate(h.melt(record), h.melt(record).ownratio), draws(400, 3), &target, &solution);
        QCOMPARE(range.p16, core.inputs[q::targetratio].p16);
        QCOMPARE(range.p84, core.inputs[q::targetratio].p84);
        QCOMPARE(total.p84, core.total[q::targetratio].p84);
        QVERIFY(h.part<QLabel>("AnswerRange")->isVisible());
        const QString text = h.text("AnswerRange");
        for (const quorvex::Spread* s : {&range, &total})
            QVERIFY2(text.contains(QString::number(s->p16, 'f', 4) + QString::fromUtf8("–") + QString::number(s->p84, 'f', 4)),
                     qPrintable(text));
    }

    // A deviation that does not read as one keeps the dialog open and says which.
    void dialogRefusesBadDeviation_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << "SdOxides" << "two";
        QTest::newRow("negative") << "SdFe3" << "-0.02";
        QTest::newRow("negative per cent") << "SdP" << "-10%";
        QTest::newRow("empty") << "SdT" << "";
        QTest::newRow("two signs") << "SdOxides" << "2%%";
        QTest::newRow("not a number") << "SdFe3" << "nan";
        QTest::newRow("negative model error") << "ModelSd" << "thermo=-0.5";
        QTest::newRow("no such set") << "ModelSd" << "all";
    }
    void dialogRefusesBadDeviation() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        UncertaintyDialog dialog(draws(100));
        dialog.show();
        dialog.findChild<QLineEdit*>(field)->setText(text);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        auto* problem = dialog.findChild<QLabel*>("UncertaintyProblem");
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().contains(text.isEmpty() ? QString("\"\"") : text), qPrintable(problem->text()));
    }

    // What the dialog takes through the Uncertainty button is drawn at once
    // and read back in the next window, "2%" as "2%" and "0.02" as "0.02".
    void dialogChoiceKept() {
        {
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("good.txt"));
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<UncertaintyDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                dialog->findChild<QSpinBox*>("Draws")->setValue(150);
                dialog->findChild<QLineEdit*>("Seed")->setText("42");
                dialog->findChild<QLineEdit*>("SdOxides")->setText("3%");
                dialog->findChild<QLineEdit*>("SdFe3")->setText("0.01");
                dialog->findChild<QLineEdit*>("SdP")->setText("0.5");
                dialog->findChild<QLineEdit*>("SdT")->setText("5%");
                dialog->findChild<QLineEdit*>("ModelSd")->setText("in-range, kc1991=0.3");
                dialog->accept();
            });
            QTest::mouseClick(h.part<QPushButton>("Uncertainty"), Qt::LeftButton);
            QCOMPARE(h.form.results()->montecarlo().draws, 150);
            QVERIFY(waitspread(h));
            QCOMPARE(bandof(h).high.size(), 25);
        }
        const MonteCarlo kept = savedmontecarlo();
        QCOMPARE(kept.draws, 150);
        QCOMPARE(kept.seed, std::uint64_t(42));
        QVERIFY((kept.oxides == Deviation{3, true}));
        QVERIFY((kept.fe3 == Deviation{0.01, false}));
        QVERIFY((kept.P == Deviation{0.5, false}));
        QVERIFY((kept.T == Deviation{5, true}));
        const PerModel inrange = validationsd(ValidationSet::inrange);
        QVERIFY((kept.modelsd == PerModel{inrange[0], 0.3, inrange[2], inrange[3]}));
        UncertaintyDialog again(kept);
        QCOMPARE(again.findChild<QLineEdit*>("ModelSd")->text(), QString("thermo=0.532,kc1991=0.3,b2018=0.4,on2018=0.571"));
        Harness h(dir.path());
        h.run(path("good.txt"));
        QCOMPARE(h.form.results()->montecarlo().seed, std::uint64_t(42));
        QVERIFY(waitspread(h));
    }
};

QTEST_MAIN(ShellUncertaintyTest)
#include "shell_uncertainty_test.moc"
