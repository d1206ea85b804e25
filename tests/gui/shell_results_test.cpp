// The results beside the report after a run: the plot against the report's own
// table, the target box against the solver, the input warnings, the CSV
// export against the batch command's, and what a failed run leaves alone.
#include <QAreaSeries>
#include <QCategoryAxis>
#include <QTextDocumentFragment>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPainter>
#include <QGraphicsRectItem>
#include <QLegend>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>
#include <cmath>
#include <sstream>

#include "model/evaluate.h"
#include "model/targetsolver.h"
#include "run/csvexport.h"
#include "run/targettext.h"
#include "run/runreport.h"
#include "shell/form1.h"
#include "shell/contrast.h"
#include "shell/fugacityplot.h"
#include "shell/plotlines.h"
#include "shell/resultsview.h"
#include "harness.h"

using namespace quorvex;
// Drives the main window through a test harness and compares what the results panel shows with
// values worked out another way: from the report's text, the target solver, the melt model and the
// CSV writer. Files written once into a temporary folder feed the tests, and each test builds a
// window of its own on that folder. The usual path is to run a file, select a record, perhaps
// solve a target, then read widgets and plot series back by name. That order matters, since a
// record exists only after a run and an answer belongs to the record shown. Functions ending in
// _data supply the rows their namesakes are run with.
Q_DECLARE_METATYPE(TargetKind)

namespace {

// The eleven table rows of the `index`-th record of a report, split into fields.
QList<QStringList> reporttable(const QString& report, int index) {
    // Works on the text alone, so the plot can be checked against what a reader of the report sees
    // and not against the numbers behind it.
    const QStringList lines = report.split('\n');
    int found = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // The short circuit makes the counter move only on a heading line. For index 1 the first
        // heading takes found from -1 to 0 and is passed over, and the second takes it to 1 and is
        // used.
        if (lines[i] != "Results of changing Fe3/FeT ratio:" || ++found != index) continue;
        QList<QStringList> rows;
        // The line after the heading holds the column names, so the rows start at i + 2. A report
        // that breaks off early gives fewer than eleven rows instead of reading past the end,
        // which is why callers check the size before they index.
        for (int k = i + 2; k < i + 2 + 11 && k < lines.size(); ++k) rows << lines[k].split(' ', Qt::SkipEmptyParts);
        return rows;
    }
    // Fewer records than asked for gives an empty list.
    return {};
}

// asprintf writes a decimal point whatever the locale, so the strings compare with the report and
// the labels on any machine: fixed(0.5, 4) is "0.5000".
QString fixed(double v, int decimals) { return QString::asprintf("%.*f", decimals, v); }

// A null series counts as one without points, so the tests can ask whether something is drawn
// without first asking whether its series exists.
QList<QPointF> points(const QXYSeries* s) { return s ? s->points() : QList<QPointF>(); }

// A pantellerite-like melt, rich in iron and alkalis and poor in alumina, whose curve is not smooth.
const QByteArray pantellerite =
    "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n"
    "pantellerite P\n"
    "1 800 70.0 0.4 9.0 6.5 2.0 0.1 0.4 6.8 4.5 1.0\n"
    "*\n";

// The plot's colours against its ground.
double contrastof(QChart* chart, const QColor& c) { return contrastratio(c, chart->backgroundBrush().color()); }

// The batch command's export, taken down during a run.
struct CsvTaker : RunObserver {
    // Handed to runreport as its observer, it passes each record on to a CsvExport built on the
    // caller's stream, so the CSV text gathers there while the report is being written.
    explicit CsvTaker(std::ostream& out) : csv(out) {}
    void record(const Melt& melt, const RecordResults& results) override { csv.record(melt, results); }
    CsvExport csv;
};

}  // namespace

// QtTest calls initTestCase once, then the other slots in the order they are declared, a slot with
// a _data partner once for each row. They all share one object of this class, and with it the
// folder and whatever earlier tests left there.
class ShellResultsTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and removes the folder with it, so files stay from one test
    // to the next.
    QTemporaryDir dir;
    // The name may contain a folder, as in "plain/warn.txt", which lets a second report be written
    // without touching the first.
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        // A check that fails here stops the whole test object before its tests run, so none of
        // them has to ask whether its input file was written.
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        QVERIFY(writefile(path("warn.txt"), warningcomposition));
        QVERIFY(writefile(path("nonfinite.txt"), nonfinitecomposition));
        // One number becomes a word, so the run of this file fails; failedRunChangesNothing relies
        // on that. The composition is copied into a new QByteArray first because replace changes
        // the array it is called on.
        QVERIFY(writefile(path("bad.txt"), QByteArray(goodcomposition).replace("8.1 1.5", "8.1 abc")));
        QVERIFY(writefile(path("pantellerite.txt"), pantellerite));
        // Only the title of the second record grows, which is why the test of the selector looks
        // at record 1.
        QVERIFY(writefile(path("long.txt"), QByteArray(goodcomposition).replace("andesite A", "andesite A from the third lava flow of the northern rift, glass inclusion in plagioclase")));
        // The long title goes to the last of 400 melts, so the widest line of the report lies far
        // below what is in view at first. The newline in the pattern ties the match to the end of
        // the title line.
        QVERIFY(writefile(path("longlast.txt"), manymelts(400).replace("melt 400\n", "melt 400 from the third lava flow of the northern rift, glass inclusion in plagioclase\n")));
    }

    // Revealed beside the report by the first run, the window grown as far
    // as the screen allows: the test screen, 800 × 800, lets it grow to the
    // usable height but no wider than it is.
    void resultsBesideTheReport() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        QVERIFY(h.messages.isEmpty());
        QCOMPARE(h.form.size(), QSize(821, 760));

        auto* results = h.part<QWidget>("Results");
        auto* memo = h.part<QWidget>("Memo1");
        QVERIFY(results->isVisible());
        QCOMPARE(results->parentWidget(), h.part<QWidget>("Splitter1"));
        // Memo and panel sit inside the splitter, so their own geometry would be relative to it.
        // Both are mapped to the window to be compared with each other and with the window's size.
        const QRect memoat(memo->mapTo(&h.form, QPoint()), memo->size());
        const QRect resultsat(results->mapTo(&h.form, QPoint()), results->size());
        QCOMPARE(memoat.topLeft(), QPoint(0, 49));
        QCOMPARE(memoat.height(), 760 - 49);
        QVERIFY(memoat.right() < resultsat.left());
        // QRect::right() is left plus width minus one, so 820 is the last pixel column of a window
        // 821 wide.
        QCOMPARE(resultsat.right(), 820);
        QVERIFY2(memoat.width() >= 300 && resultsat.width() >= 300,
                 qPrintable(QString("%1 and %2").arg(memoat.width()).arg(resultsat.width())));
        QVERIFY(h.part<QPushButton>("ExportCsv")->isEnabled());

        // What Tab reaches, as Qt picks it: widgets that pass focus on to a part are skipped,
        // and a part goes by the name of the widget it belongs to.
        QStringList order;
        // The focus chain is a ring, so the walk starts after the window and ends when it comes
        // back to it. The tab widget shows both halves of the rule: it hands focus to its bar and
        // is skipped, while the bar, whose name starts with "qt_", is listed under its parent's
        // name, ResultsTabs.
        for (QWidget* w = h.form.nextInFocusChain(); w != &h.form; w = w->nextInFocusChain())
            if (w->window() == &h.form && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy())
                order << (w->objectName().startsWith("qt_") ? w->parentWidget()->objectName() : w->objectName());
        QCOMPARE(order, QStringList({"Run", "Exit", "ExportCsv", "About", "ResultsToggle", "Memo1", "RecordBox", "SavePlot", "Copy", "Uncertainty",
                                     "ResultsTabs", "Together", "Buffers", "TargetKind", "TargetValue", "Solve"}));
    }

    // Nothing on the band overlaps, and its texts are not cut off, with the warnings shown.
    void bandStaysClear() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("warn.txt"));
        // Order counts here: the first three names are compared with all that follow them, 10 + 9
        // + 8 = 27 pairs, and the others are not compared among themselves. A widget whose place
        // is in question belongs among the first three, with the loop's limit raised to match.
        const QStringList names = {"ExportCsv", "ExportChoices", "WarningStatus", "Label1", "Label2", "Run", "Exit", "RecentFiles", "ResultsToggle", "About", "Notice"};
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < names.size(); ++j) {
                // geometry() is relative to the parent, so the comparison means something only for
                // widgets that share one.
                const QRect a = h.part<QWidget>(qPrintable(names[i]))->geometry();
                const QRect b = h.part<QWidget>(qPrintable(names[j]))->geometry();
                QVERIFY2(!a.intersects(b), qPrintable(names[i] + " meets " + names[j]));
            }
        auto* status = h.part<QLabel>("WarningStatus");
        // Without a text the width check below would pass on nothing, an empty string being zero
        // pixels wide.
        QVERIFY(!status->text().isEmpty());
        QVERIFY(status->fontMetrics().horizontalAdvance(status->text()) <= status->contentsRect().width());
        auto* exportbutton = h.part<QPushButton>("ExportCsv");
        // The label must leave 12 pixels of the button's width over, as the frame takes part of
        // it.
        QVERIFY(exportbutton->fontMetrics().horizontalAdvance(exportbutton->text()) + 12 <= exportbutton->width());
    }

    // The table points are the report's rows; the buffers the record's own.
    void plotFollowsTheReport_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("title");
        QTest::newRow("first record") << 0 << "MORB glass 1";
        QTest::newRow("second record") << 1 << "andesite A";
    }
    void plotFollowsTheReport() {
        QFETCH(int, record);
        QFETCH(QString, title);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        QCOMPARE(h.part<QComboBox>("RecordBox")->count(), 2);
        // Taken while the first record is still shown, straight after the run. For the second
        // record the check further down that the table differs from it proves that selecting
        // redrew the plot.
        const QList<QPointF> firsttable = points(h.series("table"));
        h.select(record);
        // The selector counts from one and puts two spaces before the title, so record 1 reads "2
        // andesite A".
        QCOMPARE(h.part<QComboBox>("RecordBox")->currentText(), QString("%1  %2").arg(record + 1).arg(title));
        QCOMPARE(QString::fromStdString(h.melt(record).title), title);

        const QList<QPointF> curve = points(h.series("curve"));
        QVERIFY2(curve.size() >= 100, qPrintable(QString::number(curve.size())));
        // The ends of the drawn range. QCOMPARE allows doubles a tiny relative difference, so the
        // sampling may carry rounding error but not miss an end.
        QCOMPARE(curve.front().x(), 0.005);
        QCOMPARE(curve.back().x(), 0.8);
        for (int i = 1; i < curve.size(); ++i) {
            // Strictly rising in both directions: a repeated ratio fails as well as a step back.
            // This holds for the two melts of this file, not for every melt, as the pantellerite
            // shows.
            QVERIFY(curve[i].x() > curve[i - 1].x());
            QVERIFY2(curve[i].y() > curve[i - 1].y(), "log fO2 must rise with Fe3+/FeTot");
        }

        const QList<QStringList> rows = reporttable(h.part<QPlainTextEdit>("Memo1")->toPlainText(), record);
        const QList<QPointF> table = points(h.series("table"));
        // Both sizes are settled before the loop, which indexes the two lists side by side.
        QCOMPARE(rows.size(), 11);
        QCOMPARE(table.size(), 11);
        for (int i = 0; i < 11; ++i) {
            // The plotted values are rounded the way the report rounds them and compared as text,
            // so no tolerance is needed and a difference in the last printed digit fails.
            QCOMPARE(fixed(table[i].x(), 3), rows[i][0]);
            QCOMPARE(fixed(table[i].y(), 3), rows[i][1]);
        }
        if (record > 0) QVERIFY(table != firsttable);

        // Each level against the model and, to the report's three decimals, against its table.
        const BufferLevels s = referencebuffers(h.melt(record));
        // The column is where the report's table gives the distance of log fO2 from that buffer;
        // columns 0 and 1 hold the ratio and log fO2 itself.
        const struct {
            const char* name;
            double level;
            int column;
        } buffers[] = {{"qfm", s.qfm, 2}, {"nno", s.nno, 3}, {"cco", s.cco, 4}};
        for (const auto& b : buffers) {
            const QList<QPointF> line = points(h.series(b.name));
            QVERIFY2(line.size() >= 2, b.name);
            // A buffer's level does not depend on the ratio, so each of its points has the same
            // height.
            for (const QPointF& p : line) QCOMPARE(p.y(), b.level);
            // The line must reach at least as far as the curve on both sides, 0.005 to 0.8.
            QVERIFY(line.front().x() <= 0.005 && line.back().x() >= 0.8);
            // A distance is log fO2 minus the buffer's level, so taking it from log fO2 gives the
            // level back. Each printed number may be off by 0.0005, together 0.001, and the bound
            // of 0.0011 leaves a little for floating point. One row is enough, as the level is the
            // same in all of them.
            const double fromreport = rows[5][1].toDouble() - rows[5][b.column].toDouble();
            QVERIFY2(std::abs(fromreport - b.level) <= 0.0011, b.name);
        }
        // With all values finite there is nothing to report as left out, so the note stays hidden.
        QVERIFY(!h.part<QLabel>("PlotNote")->isVisible());
        QCOMPARE(h.part<QChartView>("Plot")->chart()->axes(Qt::Horizontal).value(0)->titleText(), QString::fromUtf8("Fe³⁺/ΣFe"));
        QCOMPARE(h.part<QChartView>("Plot")->chart()->axes(Qt::Vertical).value(0)->titleText(),
                 QString::fromUtf8("log <i>f</i>O₂ (<i>f</i>O₂ in bar)"));
    }

    // What is not finite is left out and named under the plot.
    void nonFiniteLeftOut_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("curvedrawn");
        QTest::addColumn<QStringList>("buffersdrawn");
        QTest::addColumn<QString>("note");
        // At zero pressure only the CCO line has no finite level; the curve, the table points and
        // the other two buffers are still drawn.
        QTest::newRow("zero pressure: no CCO") << 0 << true << QStringList({"qfm", "nno"}) << "CCO (model) line";
        // With all oxides zero there is no finite log fO2 at any ratio, so both counts in the note
        // are complete, yet the three buffers do not need the composition and remain.
        QTest::newRow("all zeros: no log fO2") << 1 << false << QStringList({"qfm", "nno", "cco"})
                                               << "200 of 200 curve points, 11 of 11 table points";
    }
    void nonFiniteLeftOut() {
        QFETCH(int, record);
        QFETCH(bool, curvedrawn);
        QFETCH(QStringList, buffersdrawn);
        QFETCH(QString, note);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("nonfinite.txt"));
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        h.select(record);

        for (const char* name : {"curve", "table", "qfm", "nno", "cco"}) {
            const QList<QPointF> drawn = points(h.series(name));
            const bool expected = QString(name) == "curve" || QString(name) == "table" ? curvedrawn
                                                                                       : buffersdrawn.contains(name);
            // Compares two truth values: it passes when points are there and expected, or absent
            // and not expected. The curve and the table share one expectation because both come
            // from the melt's log fO2.
            QVERIFY2(drawn.isEmpty() != expected, name);
            for (const QPointF& p : drawn) QVERIFY2(std::isfinite(p.x()) && std::isfinite(p.y()), name);
        }
        auto* axis = qobject_cast<QValueAxis*>(h.part<QChartView>("Plot")->chart()->axes(Qt::Vertical).value(0));
        // The axis must have a usable range even when the curve gives it nothing to fit, as in the
        // all-zero record.
        QVERIFY(std::isfinite(axis->min()) && std::isfinite(axis->max()) && axis->min() < axis->max());
        auto* label = h.part<QLabel>("PlotNote");
        QVERIFY(label->isVisible());
        QVERIFY2(label->text().contains(note), qPrintable(label->text()));
        // A buffer that cannot be drawn keeps its legend entry, with "no " put before its name.
        for (const char* name : {"qfm", "nno", "cco"})
            QCOMPARE(h.series(name)->name().startsWith("no "), !buffersdrawn.contains(name));

        // The target box shows what is not finite as the report does, or says why there is no answer.
        h.solve(TargetKind::qfm, 0);
        const TargetSolution solution = solvetarget(h.melt(record), {TargetKind::qfm, 0});
        const Result& a = solution.roots.front();
        QCOMPARE(h.part<QWidget>("Answer")->isVisible(), solution.found());
        if (solution.found()) {
            // The distance is log fO2 minus the buffer's level, so a level of minus infinity at
            // zero pressure shows as plus infinity here.
            QCOMPARE(h.text("AnswerDelCCO"), QString("+Inf"));
            QCOMPARE(points(h.series("target")), QList<QPointF>({{a.ratio, a.logfo2}}));
        } else {
            QCOMPARE(h.text("AnswerMessage"), QString::fromStdString(targetmessage({TargetKind::qfm, 0}, solution)));
            QVERIFY(points(h.series("target")).isEmpty());
        }
    }

    // The answer shown is the solver's, and its point is marked on the plot.
    void targetSolved_data() {
        // The four rows take each kind of target once, both records, and both ways of asking for
        // the answer. TargetKind can be a column because it is declared as a metatype at the top.
        QTest::addColumn<int>("record");
        QTest::addColumn<TargetKind>("kind");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("enter");  // Return in the value box instead of the button
        QTest::newRow("QFM+0.5") << 0 << TargetKind::qfm << 0.5 << false;
        QTest::newRow("NNO-1, Return") << 0 << TargetKind::nno << -1.0 << true;
        QTest::newRow("CCO+0") << 1 << TargetKind::cco << 0.0 << false;
        QTest::newRow("log fO2 = -8.2") << 1 << TargetKind::logfo2 << -8.2 << true;
    }
    void targetSolved() {
        QFETCH(int, record);
        QFETCH(TargetKind, kind);
        QFETCH(double, value);
        QFETCH(bool, enter);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(record);
        // No star before the target is solved, so the one found at the end can only come from this
        // solve.
        QVERIFY(points(h.series("target")).isEmpty());
        if (enter) {
            // Entering a target does not solve it, so in this branch the answer has to come from
            // the Return key.
            h.settarget(kind, value);
            auto* box = h.part<QDoubleSpinBox>("TargetValue");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            h.solve(kind, value);
        }

        const TargetSolution solution = solvetarget(h.melt(record), {kind, value});
        // Settled first because the first root is read next, and a solution that was not found
        // need not have one.
        QVERIFY(solution.found());
        const Result& a = solution.roots.front();
        QVERIFY(h.part<QWidget>("Answer")->isVisible());
        QCOMPARE(h.text("AnswerRatio"), fixed(a.ratio, 4));
        // Pairs each label with the solver's value and the decimals it is shown with: two for the
        // oxides, three for the rest.
        const struct {
            const char* label;
            double v;
            int decimals;
        } shown[] = {{"AnswerLogfo2", a.logfo2, 3}, {"AnswerDelQFM", a.delqfm, 3}, {"AnswerDelNNO", a.delnno, 3},
                     {"AnswerDelCCO", a.delcco, 3}, {"AnswerOvalue", static_cast<double>(a.ovalue), 3}, {"AnswerFeO", a.feo, 2},
                     {"AnswerFe2O3", a.fe2o3, 2}};
        // Negative values with a true minus sign.
        for (const auto& s : shown) QCOMPARE(h.text(s.label), fixed(s.v, s.decimals).replace('-', QChar(0x2212)));
        // One root gives exactly one star, at the ratio and log fO2 of the answer.
        QCOMPARE(points(h.series("target")), QList<QPointF>({{a.ratio, a.logfo2}}));
        QCOMPARE(h.series("target")->name(), QString("target"));
    }

    // A table row's log fO2, as the report prints it, leads back to the row's ratio.
    void tableRowLeadsBack_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("row");
        // Two records by three rows make six cases. Their names count from one, as the selector
        // does, while the values passed on count from zero.
        for (int record : {0, 1})
            for (int row : {1, 5, 8}) QTest::addRow("record %d, row %d", record + 1, row + 1) << record << row;
    }
    void tableRowLeadsBack() {
        QFETCH(int, record);
        QFETCH(int, row);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(record);
        // value() gives an empty list for a row that is not there, so a short table fails at the
        // size check below instead of on a bad index.
        const QStringList fields = reporttable(h.part<QPlainTextEdit>("Memo1")->toPlainText(), record).value(row);
        QCOMPARE(fields.size(), 6);
        // The printed log fO2 may lie up to 0.0005 from the row's true value, and the ratio solved
        // from it must still agree with the row's ratio to four decimals.
        h.solve(TargetKind::logfo2, fields[1].toDouble());
        QCOMPARE(h.text("AnswerRatio"), fixed(tableratios[row], 4));
    }

    void unreachableTarget() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        // A target that can be met comes first, so that there is an answer and a star for the
        // second one to take away.
        h.solve(TargetKind::qfm, 0.5);
        QVERIFY(!points(h.series("target")).isEmpty());
        // Thirty log units above QFM lies beyond anything the melt's curve reaches, so the solver
        // finds no root. The text shown must be the one targetmessage makes from the solver's own
        // result.
        h.solve(TargetKind::qfm, 30);
        const TargetSolution a = solvetarget(h.melt(0), {TargetKind::qfm, 30});
        QVERIFY(!a.found());
        QVERIFY(!h.part<QWidget>("Answer")->isVisible());
        QCOMPARE(h.text("AnswerMessage"), QString::fromStdString(targetmessage({TargetKind::qfm, 30}, a)));
        QVERIFY(points(h.series("target")).isEmpty());
    }

    // A melt outside the model's range meets QFM three times: three stars, and a word on it.
    void everyRatioThatMeetsTheTargetIsStarred() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        // Replaces the file initTestCase wrote under this name with the fixture from the source
        // tree. The folder is shared, so tests that run later and name this file read the
        // fixture's melt too.
        QVERIFY(writefile(path("pantellerite.txt"), filebytes(QUORVEX_SOURCE_DIR "/tests/fixtures/pantellerite.txt")));
        h.run(path("pantellerite.txt"));
        h.solve(TargetKind::qfm, 0);
        const TargetSolution a = solvetarget(h.melt(0), {TargetKind::qfm, 0});
        // The curve rises, falls and rises again, so one level of log fO2 can cross it three
        // times. The stars are compared as a list, which checks their order as well as their
        // places.
        QCOMPARE(a.roots.size(), std::size_t(3));
        QList<QPointF> stars;
        for (const Result& r : a.roots) stars.append({r.ratio, r.logfo2});
        QCOMPARE(points(h.series("target")), stars);
        QVERIFY(h.part<QWidget>("Answer")->isVisible());
        QVERIFY2(h.text("AnswerMessage").startsWith("Met at 3 ratios: 0.0658, 0.3874, 0.4693."),
                 qPrintable(h.text("AnswerMessage")));
        // With several roots the value fields show the first, here the lowest ratio, 0.0658; the
        // others appear only in the message and as stars.
        QCOMPARE(h.text("AnswerRatio"), fixed(a.roots.front().ratio, 4));
    }

    // An answer follows the record shown, and is greyed once the target entered differs.
    void answerFollowsRecordAndTarget() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.solve(TargetKind::nno, 0.5);
        // Changing the record solves the last solved target again for the new melt, with no
        // further press of the button.
        h.select(1);
        const Result a = solvetarget(h.melt(1), {TargetKind::nno, 0.5}).roots.front();
        QCOMPARE(h.text("AnswerRatio"), fixed(a.ratio, 4));
        QCOMPARE(points(h.series("target")), QList<QPointF>({{a.ratio, a.logfo2}}));

        auto* answer = h.part<QWidget>("Answer");
        QVERIFY(answer->isEnabled());
        // The answer is greyed by comparing what is entered with what was solved, not by noting
        // that something was edited. Going back to 0.5 therefore makes it current again, and the
        // same 0.5 against another buffer does not.
        h.settarget(TargetKind::nno, 0.6);
        QVERIFY(!answer->isEnabled());
        h.settarget(TargetKind::nno, 0.5);
        QVERIFY(answer->isEnabled());
        h.settarget(TargetKind::qfm, 0.5);
        QVERIFY(!answer->isEnabled());
        h.select(0);  // solved again for NNO+0.5, which is still not what is entered
        QVERIFY(!answer->isEnabled());
        h.solve(TargetKind::qfm, 0.5);
        QVERIFY(answer->isEnabled());
    }

    // A file with no records is a run like any other: nothing to plot or solve.
    void runWithoutRecords() {
        // A header and the closing star with no record between them.
        QVERIFY(writefile(path("empty.txt"), "SiO2, FeO\n*\n"));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        // A full run and a solved target come first, so the checks show that the old plot, answer
        // and records are cleared and not merely never filled.
        h.run(path("good.txt"));
        h.solve(TargetKind::qfm, 0.5);
        h.run(path("empty.txt"));
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.part<QComboBox>("RecordBox")->count(), 0);
        QVERIFY(!h.part<QPushButton>("Solve")->isEnabled());
        QVERIFY(!h.part<QWidget>("Answer")->isVisible());
        QCOMPARE(h.text("AnswerMessage"), QString("No records in this run."));
        for (const char* name : {"curve", "table", "qfm", "nno", "cco", "target"}) QVERIFY2(points(h.series(name)).isEmpty(), name);
        // The run succeeded, so its results can be exported even though they hold no record.
        QVERIFY(h.part<QPushButton>("ExportCsv")->isEnabled());
    }

    // Warnings listed and counted on the band; the report is the one a run without them writes.
    void inputWarnings() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("warn.txt"));
        QVERIFY(h.messages.isEmpty());
        auto* list = h.part<QListWidget>("WarningList");
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        QVERIFY2(items.size() >= 2, qPrintable(items.join('\n')));
        const auto has = [&items](const QString& a, const QString& b) {
            return std::any_of(items.begin(), items.end(),
                               [&](const QString& t) { return t.startsWith("line 1: ") && t.contains(a) && t.contains(b); });
        };
        QVERIFY2(has("\"sio2\"", "did you mean SiO2?"), qPrintable(items.join('\n')));
        QVERIFY2(has("\"FeOT\"", "total iron"), qPrintable(items.join('\n')));
        QCOMPARE(h.text("WarningStatus"), QString("%1 input warnings").arg(items.size()));
        QCOMPARE(h.form.results()->warnings().size(), std::size_t(items.size()));

        // The report the window wrote beside its input. The same composition is then run again
        // from another folder under the same file name, so this second report does not overwrite
        // the first.
        const QByteArray shown = filebytes(path("warn_o.txt"));
        QVERIFY(writefile(path("plain/warn.txt"), warningcomposition));
        runreport(QFile::encodeName(path("plain/warn.txt")).toStdString());
        // Compared byte for byte: the warnings belong to the window and leave no trace in the
        // report.
        QCOMPARE(shown, filebytes(path("plain/warn_o.txt")));

        // A click on the count brings the list up.
        auto* tabs = h.part<QTabWidget>("ResultsTabs");
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(h.exposed);
        QTest::mouseClick(h.part<QLabel>("WarningStatus"), Qt::LeftButton);
        // The list's parent is the tab page that holds it, which is what the tab widget knows as
        // its current widget.
        QCOMPARE(tabs->currentWidget(), list->parentWidget());

        // A clean run clears them.
        h.run(path("good.txt"));
        QCOMPARE(h.text("WarningStatus"), QString());
        QCOMPARE(list->count(), 0);
        // The page the user was on is disabled once there is nothing to list, so the panel has to
        // go back to the first tab.
        QVERIFY(!tabs->isTabEnabled(tabs->indexOf(list->parentWidget())));
        QCOMPARE(tabs->currentIndex(), 0);
    }

    // What a spreadsheet's header was taken to mean is shown above the
    // warnings, and is not one of them: a clean table counts none.
    void spreadsheetMappingIsNoWarning() {
        // The FeOT column is named in the header but empty in the one row. That makes the summary
        // mention an ignored column while the table as a whole still gives no warning.
        QVERIFY(writefile(path("clean.csv"), "Sample,SiO2,TiO2,Al2O3,FeO,Fe2O3,MgO,CaO,Na2O,K2O,FeOT,P_kbar,T_C\n"
                                             "a,50,1.6,15,8,1.2,7,11,2.7,0.2,,1,1200\n"));
        Harness h(dir.path());
        h.run(path("clean.csv"));
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.text("WarningStatus"), QString());
        QVERIFY(h.form.results()->warnings().empty());
        auto* mapping = h.part<QLabel>("MappingSummary");
        QVERIFY(mapping->text().startsWith(QString::fromUtf8("Read as: 'Sample' → sample name;")));
        QVERIFY2(mapping->text().contains("empty in every row, ignored: FeOT; iron as FeO and Fe2O3 in 1 row"),
                 qPrintable(mapping->text()));
        auto* tabs = h.part<QTabWidget>("ResultsTabs");
        const int inputtab = tabs->indexOf(mapping->parentWidget());
        // The tab must open although it counts zero warnings, since the summary of the header is
        // to be read there.
        QVERIFY(tabs->isTabEnabled(inputtab));
        QCOMPARE(tabs->tabText(inputtab), QString("Input warnings (0)"));

        // A composition file has no header to tell of.
        h.run(path("good.txt"));
        // isHidden() asks about the label itself. isVisible() would also be false merely because
        // another tab is in front, and so would prove nothing.
        QVERIFY(mapping->isHidden());
    }

    // The export holds the bytes the batch command's --csv writes beside the report.
    void exportCsv_data() {
        QTest::addColumn<QString>("chosen");  // empty: cancelled
        QTest::addColumn<QString>("failure");  // empty: no failure expected
        // The rows go from a file beside the report, through a folder made beforehand and a dialog
        // given up, to two targets that cannot be opened: a folder in the file's place and a file
        // in a folder that does not exist and is not made.
        QTest::newRow("suggested name") << "good_o.csv" << QString();
        QTest::newRow("another name") << "elsewhere/results.csv" << QString();
        QTest::newRow("cancelled") << QString() << QString();
        QTest::newRow("a folder") << "afolder" << "cannot be created";
        QTest::newRow("missing folder") << "missing/x.csv" << "cannot be created: No such file or directory";
    }
    void exportCsv() {
        QFETCH(QString, chosen);
        QFETCH(QString, failure);
        QVERIFY(QDir().mkpath(path("elsewhere")));
        QVERIFY(QDir().mkpath(path("afolder")));
        // The folder outlasts the rows. Without this the file written by the "suggested name" row
        // would still be there in the "cancelled" row, which checks that no such file exists.
        QFile::remove(path("good_o.csv"));
        QFile::remove(path("elsewhere/results.csv"));

        Harness h(dir.path());
        auto* button = h.part<QPushButton>("ExportCsv");
        // Nothing can be exported before the first run.
        QVERIFY(!button->isEnabled());
        h.run(path("good.txt"));
        QVERIFY(button->isEnabled());
        // This is the answer the harness gives when the window asks for a file name; an empty
        // string plays the cancelled dialog.
        h.savename = chosen.isEmpty() ? QString() : path(chosen);
        QVERIFY(h.exposed);
        QTest::mouseClick(button, Qt::LeftButton);
        // The click only starts the export, so the test waits for the job to end before it looks
        // at the file or the messages.
        QVERIFY(h.waitjob());

        // Asked exactly once, and with the report's name, its extension changed: good_o.csv.
        QCOMPARE(h.suggestions, QStringList({path("good_o.csv")}));
        if (chosen.isEmpty()) {
            QVERIFY(h.messages.isEmpty());
            QVERIFY(!QFileInfo::exists(path("good_o.csv")));
        } else if (failure.isEmpty()) {
            QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
            // What the batch command writes, taken down during a run of the same file.
            QVERIFY(writefile(path("batch/good.txt"), goodcomposition));
            std::ostringstream batch;
            CsvTaker csv(batch);
            // The stream is read while the taker is still alive, so the export must be complete
            // after the last record and cannot leave a remainder for its destructor.
            runreport(QFile::encodeName(path("batch/good.txt")).toStdString(), &csv);
            const QByteArray exported = filebytes(path(chosen));
            QVERIFY(exported.startsWith("title,row,"));
            QCOMPARE(exported, QByteArray::fromStdString(batch.str()));
            // A second way to the same bytes, from the melts the window keeps: the export needs
            // nothing from the run but its records.
            std::ostringstream direct;
            std::vector<Melt> melts;
            for (const RecordSummary& r : h.records()) melts.push_back(r.melt);
            writecsv(direct, melts);
            QCOMPARE(exported, QByteArray::fromStdString(direct.str()));
        } else {
            QCOMPARE(h.messages.size(), 1);
            QVERIFY2(h.messages[0].startsWith(path(chosen) + ": "), qPrintable(h.messages[0]));
            QVERIFY2(h.messages[0].contains(failure), qPrintable(h.messages[0]));
            // A failed export leaves the results in place, so it can be tried again under another
            // name.
            QVERIFY(button->isEnabled());
        }
    }

    // The answer coming into view takes height, never width from the report.
    void panelKeepsItsWidth() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        auto* splitter = h.part<QSplitter>("Splitter1");
        // Sizes are taken after the run, which itself reveals the panel and moves the splitter;
        // only what solving does is to be measured.
        const QList<int> before = splitter->sizes();
        const int width = h.part<QWidget>("Results")->width();
        h.solve(TargetKind::qfm, 0.5);
        QVERIFY(h.part<QWidget>("Answer")->isVisible());
        QCOMPARE(splitter->sizes(), before);
        QCOMPARE(h.part<QWidget>("Results")->width(), width);
        h.solve(TargetKind::qfm, 30);  // the message in its place
        QCOMPARE(splitter->sizes(), before);
    }

    // A long title is kept whole in the tooltip and does not widen the selector.
    void longTitleInTheSelector() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        auto* box = h.part<QComboBox>("RecordBox");
        // The width with ordinary titles is the measure for the run with the long one.
        const int width = box->width();
        h.run(path("long.txt"));
        h.select(1);
        QCOMPARE(box->toolTip(), "2  " + QString::fromStdString(h.melt(1).title));
        QCOMPARE(box->width(), width);
        QCOMPARE(box->view()->textElideMode(), Qt::ElideMiddle);
    }

    // Every line of the report can be scrolled into view at the design size,
    // the widest (a long title's composition line) among them.
    void widestLineInView() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("longlast.txt"));
        h.form.resize(821, 407);
        // A resize may pass through the window system, so the size is polled until it has arrived.
        QTRY_COMPARE(h.form.size(), QSize(821, 407));
        QPlainTextEdit* memo = h.memo();
        // Searches for the block with the most characters, keeping the first of equals. The check
        // after the loop makes sure it is the composition line of the last melt, which ends with
        // its title.
        QTextBlock widest = memo->document()->firstBlock();
        for (QTextBlock b = widest; b.isValid(); b = b.next())
            if (b.length() > widest.length()) widest = b;
        QVERIFY(widest.text().endsWith("% " + QString::fromStdString(h.melt(399).title)));
        // The bar reaches the widest line before that line has been in view.
        QScrollBar* across = memo->horizontalScrollBar();
        QVERIFY(across->isVisible());
        across->setValue(across->maximum());
        // The vertical bar of a QPlainTextEdit counts lines, not pixels, so a block's number can
        // be set as its value while no line is wrapped.
        memo->verticalScrollBar()->setValue(widest.blockNumber());
        QTextCursor end(widest);
        end.movePosition(QTextCursor::EndOfBlock);
        // The cursor's rectangle is in the viewport's coordinates, so the end of the line is in
        // view when it lies between 0 and the viewport's width.
        const QRect at = memo->cursorRect(end);
        QVERIFY2(at.right() <= memo->viewport()->width() && at.left() >= 0, qPrintable(QString("%1 of %2").arg(at.left()).arg(memo->viewport()->width())));
    }

    // The star stays whole inside the plot wherever its ratio lies, its label inside too and off the star.
    void starInsideThePlot_data() {
        QTest::addColumn<int>("record");
        QTest::addColumn<double>("ratio");
        // The curve is drawn from 0.005 to 0.8, so 0.0012 and 0.998 lie outside it and the axes
        // must make room for the star; 0.79 lies just inside the end, 0.3 well within.
        for (int record : {0, 1})
            for (double ratio : {0.0012, 0.3, 0.79, 0.998}) QTest::addRow("record %d at %g", record + 1, ratio) << record << ratio;
    }
    void starInsideThePlot() {
        QFETCH(int, record);
        QFETCH(double, ratio);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(record);
        // The target is worked out backwards: the model gives the log fO2 at the wanted ratio,
        // rounded to a thousandth, and solving for it puts the star back very near that ratio.
        h.solve(TargetKind::logfo2, std::round(evaluate(h.melt(record), ratio).logfo2 * 1000) / 1000);
        QCOMPARE(points(h.series("target")).size(), 1);
        QChart* chart = h.part<QChartView>("Plot")->chart();
        const QRectF area = chart->plotArea();
        const QPointF star = chart->mapToPosition(points(h.series("target")).front(), h.series("target"));
        // The star's centre must keep 8 pixels from each edge. The star is taken as the 12 by 12
        // square around its centre, so 2 pixels remain beyond it.
        QVERIFY2(area.adjusted(8, 8, -8, -8).contains(star), qPrintable(QString("%1,%2").arg(star.x()).arg(star.y())));
        const QRectF label = plottags(chart).value("target");
        QVERIFY(label.isValid());
        QVERIFY(area.contains(label));
        QVERIFY(!label.intersects(QRectF(star - QPointF(6, 6), QSizeF(12, 12))));
    }

    // Ticks at whole multiples of 1, 2 or 5 times a power of ten, four to ten of them.
    void roundTicks_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("record");
        QTest::addColumn<bool>("solved");
        QTest::newRow("basalt") << "good.txt" << 0 << false;
        QTest::newRow("andesite, target") << "good.txt" << 1 << true;
        QTest::newRow("pantellerite") << "pantellerite.txt" << 0 << false;
        QTest::newRow("zero pressure") << "nonfinite.txt" << 0 << true;
        // No curve here to take a range from, yet the axis must still carry round ticks.
        QTest::newRow("all zeros") << "nonfinite.txt" << 1 << false;
    }
    void roundTicks() {
        QFETCH(QString, file);
        QFETCH(int, record);
        QFETCH(bool, solved);
        Harness h(dir.path());
        h.run(path(file));
        h.select(record);
        if (solved) h.solve(TargetKind::nno, 1);
        // The axis carries labels set one by one at chosen values. With the position "on value" a
        // label stands at the end value of its category, so endValue() is the tick itself.
        auto* axis = qobject_cast<QCategoryAxis*>(h.part<QChartView>("Plot")->chart()->axes(Qt::Vertical).value(0));
        QVERIFY(axis);
        QCOMPARE(axis->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
        const QStringList labels = axis->categoriesLabels();
        QVERIFY(labels.size() >= 2);
        const double step = axis->endValue(labels[1]) - axis->endValue(labels[0]);
        // Splits the step into a power of ten and a leading figure. For a step of 0.5 the
        // logarithm is -0.30, its floor -1, the power 0.1 and the mantissa 5.
        const double power = std::pow(10.0, std::floor(std::log10(step)));
        const double mantissa = step / power;
        QVERIFY2(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9, qPrintable(QString::number(step)));
        // Ticks at whole multiples of the step, each labelled with its value and a true minus sign.
        for (const QString& label : labels) {
            const double at = axis->endValue(label);
            // remainder() measures to the nearest multiple, so a tick a hair below one gives a
            // tiny number and not almost a whole step. The allowance grows with the size of the
            // value.
            QVERIFY(std::abs(std::remainder(at, step)) < 1e-9 * std::max(1.0, std::abs(at)));
            QVERIFY(at >= axis->min() && at <= axis->max());
            QVERIFY2(!label.contains('-'), qPrintable(label));
            QCOMPARE(QString(label).replace(QChar(0x2212), '-').toDouble(), at);
        }
        // The length of the axis in steps, so it counts the intervals and not the labels.
        const double ticks = (axis->max() - axis->min()) / step;
        QVERIFY2(ticks >= 3 && ticks <= 10, qPrintable(QString::number(ticks)));
    }

    // No line runs through a label's text: each stands on a ground of its own
    // over the lines, where possible where no line is, inside the plot, and
    // clear of the other labels.
    void labelsClear_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("record");
        // NaN stands for no target because zero is a target of its own, the NNO buffer itself.
        QTest::addColumn<double>("nno");  // a target on NNO, or NaN for none
        QTest::newRow("basalt") << "good.txt" << 0 << qQNaN();
        QTest::newRow("andesite") << "good.txt" << 1 << qQNaN();
        QTest::newRow("andesite, target on NNO") << "good.txt" << 1 << 0.0;
        QTest::newRow("pantellerite") << "pantellerite.txt" << 0 << qQNaN();
        QTest::newRow("zero pressure") << "nonfinite.txt" << 0 << qQNaN();
    }
    void labelsClear() {
        QFETCH(QString, file);
        QFETCH(int, record);
        QFETCH(double, nno);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path(file));
        h.select(record);
        if (!std::isnan(nno)) h.solve(TargetKind::nno, nno);
        QChart* chart = h.part<QChartView>("Plot")->chart();
        const QMap<QString, QRectF> found = plottags(chart);
        // A label is there exactly when its line has points, so at zero pressure CCO must have
        // none. The key is the series name in capitals followed by "(model)".
        for (const char* name : {"qfm", "nno", "cco"})
            QCOMPARE(found.contains(QString(name).toUpper() + " (model)"), !points(h.series(name)).isEmpty());
        QCOMPARE(found.contains("target"), !std::isnan(nno));

        // The plot as drawn: inside a label only its ground and its text, and what antialiasing makes of the two.
        QImage image(chart->size().toSize(), QImage::Format_ARGB32);
        {
            // The painter lives in a block of its own so that painting has ended before the pixels
            // are read.
            QPainter painter(&image);
            chart->scene()->render(&painter, QRectF(image.rect()), chart->sceneBoundingRect());
        }
        for (auto it = found.begin(); it != found.end(); ++it) {
            const QRectF box = it.value();
            QVERIFY2(chart->plotArea().contains(box), qPrintable(it.key()));
            for (auto other = found.begin(); other != found.end(); ++other)
                if (other != it) QVERIFY2(!box.intersects(other.value()), qPrintable(it.key() + " meets " + other.key()));
            // A label is a rectangle item carrying the label's name as data, with its text as
            // first child. The casts below depend on that structure, so a change to how labels are
            // built has to be followed here.
            QGraphicsRectItem* back = nullptr;
            for (QGraphicsItem* item : chart->childItems())
                if (item->data(FugacityPlot::tagname).toString() == it.key()) back = qgraphicsitem_cast<QGraphicsRectItem*>(item);
            const QColor ground = back->brush().color();
            const QColor ink = static_cast<QGraphicsSimpleTextItem*>(back->childItems().front())->brush().color();
            // Two pixels are cut off on each side, so that the antialiased rim, where the ground
            // mixes with what lies outside, is not taken for a line.
            const QRect inner = box.toAlignedRect().adjusted(2, 2, -2, -2);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // Distance of the pixel from the blends of ground and ink, 0 to 255 a channel.
                    double best = 1e9;
                    // Tries 33 mixtures from pure ground to pure ink and keeps the distance to the
                    // nearest. With black ink on white, a grey pixel lies close to one of them,
                    // while pure red (255, 0, 0) is nearest to grey 85 at a distance of about 208,
                    // far above the limit of 24.
                    for (int k = 0; k <= 32; ++k) {
                        const double t = k / 32.0;
                        const double dr = c.red() - (ground.red() * (1 - t) + ink.red() * t);
                        const double dg = c.green() - (ground.green() * (1 - t) + ink.green() * t);
                        const double db = c.blue() - (ground.blue() * (1 - t) + ink.blue() * t);
                        best = std::min(best, std::sqrt(dr * dr + dg * dg + db * db));
                    }
                    QVERIFY2(best < 24, qPrintable(QString("%1 crossed at %2,%3 by %4").arg(it.key()).arg(x).arg(y).arg(c.name())));
                }
        }
    }

    // The plot explains itself: the record's title over it, its own ratio
    // marked and named in the legend, the legend naming everything drawn in
    // as many rows as it needs inside the chart, and the lines' labels, as
    // laid out, clear of each other and of every line drawn.
    void plotExplainsItself_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("record");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("everything");  // every buffer and the empirical models' curves
        QTest::addColumn<bool>("draws");
        QTest::newRow("basalt, design size") << "good.txt" << 0 << QSize(821, 407) << false << false;
        QTest::newRow("basalt, design size, everything, draws") << "good.txt" << 0 << QSize(821, 407) << true << true;
        QTest::newRow("andesite, grown, everything") << "good.txt" << 1 << QSize(1300, 760) << true << false;
        QTest::newRow("andesite, grown, draws") << "good.txt" << 1 << QSize(1300, 760) << false << true;
        QTest::newRow("pantellerite, everything") << "pantellerite.txt" << 0 << QSize(1000, 600) << true << false;
        QTest::newRow("zero pressure, everything") << "nonfinite.txt" << 0 << QSize(821, 407) << true << false;
    }
    void plotExplainsItself() {
        QFETCH(QString, file);
        QFETCH(int, record);
        QFETCH(QSize, size);
        QFETCH(bool, everything);
        QFETCH(bool, draws);
        // The stored plot choices are set to the defaults before the window is made, so each row
        // starts from them whatever an earlier one has switched on.
        isolatesettings();
        saveplotchoices(PlotChoices{});
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path(file));
        // Triggering an entry toggles it, so those already checked are left alone; otherwise they
        // would be switched off.
        if (everything)
            for (QAction* choice : h.form.results()->buffermenu()->actions())
                if (choice->isCheckable() && !choice->isChecked()) choice->trigger();
        h.select(record);
        if (draws) {
            MonteCarlo mc;
            mc.draws = 40;
            h.form.results()->setmontecarlo(mc);
            // The draws are worked out while the event loop runs, so the test waits until their
            // spread is there, up to a minute, before it measures the layout.
            QVERIFY(QTest::qWaitFor([&h] { return h.form.results()->spread() != nullptr; }, 60000));
        }
        h.form.resize(size);
        QTRY_COMPARE(h.form.size(), size);
        // Lets the events that follow the resize be handled, so that the positions read below are
        // those of the new size.
        QCoreApplication::processEvents();
        QChart* chart = h.part<QChartView>("Plot")->chart();
        const Melt& melt = h.melt(record);
        QCOMPARE(chart->title(), QString::fromStdString(melt.title));
        QAbstractAxis* yaxis = chart->axes(Qt::Vertical).value(0);
        // The title holds markup for the italic f, which would be counted as text. It is reduced
        // to plain text first, then measured against the plot's height, since the title runs along
        // the vertical axis.
        const QString ytitle = QTextDocumentFragment::fromHtml(yaxis->titleText()).toPlainText();
        QVERIFY2(QFontMetrics(yaxis->titleFont()).horizontalAdvance(ytitle) <= chart->plotArea().height(), qPrintable(ytitle));

        // The own ratio: a marker of its own on the curve, its value in the legend.
        auto* own = qobject_cast<QScatterSeries*>(h.series("own"));
        QVERIFY(own);
        // The curve function asked for a single ratio gives the height the marker must have.
        const double ownlogfo2 = logfo2curve(melt, {melt.ownratio}).front();
        QCOMPARE(points(own), QList<QPointF>({{melt.ownratio, ownlogfo2}}));
        QVERIFY(own->markerShape() != qobject_cast<QScatterSeries*>(h.series("table"))->markerShape());
        QVERIFY(own->markerShape() != QScatterSeries::MarkerShapeStar);  // a solved target's

        const QStringList listed = legendnames(chart);
        // The value stands in the legend to four decimals, as the answer's ratio does in the
        // target box.
        QVERIFY(listed.contains("own ratio " + fixed(melt.ownratio, 4)));
        QCOMPARE(listed.contains(QString::fromUtf8("p16–p84")), draws);
        for (const char* model : {"KC1991", "B2018", "ON2018"}) QCOMPARE(listed.contains(model), everything);
        // Buffers marked as named are expected only when everything is switched on. A buffer that
        // could not be drawn is found under "no " and its name, as CCO is at zero pressure.
        for (const BufferLine& b : bufferlines())
            if (everything || !b.named) QVERIFY2(listed.contains(b.name) || listed.contains("no " + b.name), qPrintable(b.name));

        // Every entry of the legend inside the chart, below the plot.
        QRectF legend;
        // Joins the rectangles of the visible entries, which lie two levels below the legend, so
        // what is measured is the entries and not the space set aside for them.
        for (QGraphicsItem* item : chart->legend()->childItems())
            for (QGraphicsItem* entry : item->childItems())
                if (entry->isVisible()) legend |= entry->sceneBoundingRect();
        const QRectF whole = chart->sceneBoundingRect();
        auto text = [](const QRectF& r) { return QString("%1,%2 %3 x %4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()); };
        QVERIFY2(whole.contains(legend), qPrintable("legend " + text(legend) + " in the chart " + text(whole)));
        QVERIFY(legend.top() >= chart->mapToScene(chart->plotArea().bottomLeft()).y());

        // The lines as drawn, in the scene, and the labels as laid out.
        QList<QPolygonF> lines;
        for (QAbstractSeries* s : chart->series())
            if (auto* line = qobject_cast<QLineSeries*>(s); line && line->objectName() != "band" && line->count() > 0) {
                QPolygonF drawn;
                // Two steps, from values to the chart and from the chart to the scene, because the
                // label rectangles collected next are in scene coordinates.
                for (const QPointF& p : line->points()) drawn << chart->mapToScene(chart->mapToPosition(p, line));
                lines << drawn;
            }
        QMap<QString, QRectF> labels;
        for (QGraphicsItem* item : chart->childItems()) {
            const QString name = item->data(FugacityPlot::tagname).toString();
            // The target's label is left out, as are items without a tag and labels that are
            // hidden.
            if (!name.isEmpty() && name != "target" && item->isVisible()) labels[name] = item->sceneBoundingRect();
        }
        for (auto a = labels.begin(); a != labels.end(); ++a) {
            for (auto b = std::next(a); b != labels.end(); ++b)
                QVERIFY2(!a.value().intersects(b.value()), qPrintable(a.key() + " meets " + b.key()));
            // Each line walked in steps of half a pixel.
            for (const QPolygonF& line : lines)
                for (qsizetype i = 1; i < line.size(); ++i) {
                    const QPointF from = line[i - 1], to = line[i];
                    // Two steps for each pixel of length: a segment of 10 pixels is tested at 21
                    // points. At least one step is kept so that two points in the same place do
                    // not lead to a division by zero.
                    const int steps = std::max(1, static_cast<int>(QLineF(from, to).length() * 2));
                    for (int k = 0; k <= steps; ++k) {
                        const QPointF at = from + (to - from) * (static_cast<double>(k) / steps);
                        QVERIFY2(!a.value().contains(at), qPrintable(QString("%1 on a line at %2,%3").arg(a.key()).arg(at.x()).arg(at.y())));
                    }
                }
        }
    }

    // A dark palette keeps every text and line readable, the title's maroon lightened to read.
    void darkPalette_data() {
        QTest::addColumn<bool>("atstart");  // dark before the window is made, or changed to while it is up
        // The two rows reach the colours by different ways: the first when the window builds the
        // plot, the second when it answers a palette change with the plot already drawn.
        QTest::newRow("dark from the start") << true;
        QTest::newRow("changed to dark") << false;
    }
    void darkPalette() {
        QFETCH(bool, atstart);
        // The palette belongs to the whole application, so the old one is kept to be put back at
        // the end for the tests that follow.
        const QPalette light = QApplication::palette();
        if (atstart) QApplication::setPalette(darkpalette());
        {
            // The inner block destroys the window before the palette is put back, so it never has
            // to follow the change back to light.
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("warn.txt"));
            h.solve(TargetKind::qfm, 0.5);
            if (!atstart) QApplication::setPalette(darkpalette());
            // A window that is up learns of the new palette through events, so these are handled
            // before colours are read.
            QCoreApplication::processEvents();

            QChart* chart = h.part<QChartView>("Plot")->chart();
            const QColor ground = chart->backgroundBrush().color();
            QCOMPARE(ground, darkpalette().color(QPalette::Base));
            for (QAbstractAxis* axis : chart->axes()) {
                QVERIFY(contrastof(chart, axis->labelsBrush().color()) >= 4.5);
                QVERIFY(contrastof(chart, axis->titleBrush().color()) >= 4.5);
            }
            QVERIFY(contrastof(chart, chart->legend()->labelColor()) >= 4.5);
            // Lines and markers have to reach a contrast of 3, texts the stricter 4.5.
            for (const char* name : {"curve", "qfm", "nno", "cco"})
                QVERIFY2(contrastof(chart, qobject_cast<QLineSeries*>(h.series(name))->pen().color()) >= 3, name);
            QVERIFY(contrastof(chart, qobject_cast<QScatterSeries*>(h.series("target"))->color()) >= 3);
            QVERIFY(contrastof(chart, qobject_cast<QScatterSeries*>(h.series("own"))->color()) >= 3);
            // The band seen on the ground, the curve seen on the band.
            const QColor band = h.form.findChild<QAreaSeries*>("band")->brush().color();
            // The band is held against both of its neighbours, since a stronger fill stands out
            // from the ground but may swallow the curve drawn over it.
            QVERIFY2(contrastof(chart, band) >= 1.6, qPrintable(band.name()));
            QVERIFY(contrastratio(qobject_cast<QLineSeries*>(h.series("curve"))->pen().color(), band) >= 1.5);
            for (QGraphicsItem* item : chart->childItems())
                if (!item->data(FugacityPlot::tagname).toString().isEmpty())
                    for (QGraphicsItem* text : item->childItems())
                        QVERIFY(contrastof(chart, static_cast<QGraphicsSimpleTextItem*>(text)->brush().color()) >= 4.5);

            auto readable = [](QWidget* w) {
                // Takes the colours from the roles the widget itself paints with, so one function
                // serves labels, the report's text field and a button.
                const QPalette p = w->palette();
                return contrastratio(p.color(w->foregroundRole()), p.color(w->backgroundRole()));
            };
            for (const char* name : {"Label1", "Label2", "WarningStatus", "Notice", "AnswerRatio", "Memo1", "Run"})
                QVERIFY2(readable(h.part<QWidget>(name)) >= 4.5, name);
            // The title's maroon, lightened: a red still.
            QCOMPARE(h.part<QLabel>("Label1")->palette().color(QPalette::WindowText).hslHue(), 0);
        }
        QApplication::setPalette(light);
    }

    // A failed run leaves the results as they were: at start, hidden and nothing to export.
    void failedRunChangesNothing_data() {
        QTest::addColumn<bool>("ranbefore");
        QTest::newRow("at start") << false;
        QTest::newRow("after a run") << true;
    }
    void failedRunChangesNothing() {
        QFETCH(bool, ranbefore);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        // A second record and a solved target put the panel in a state that differs from the one
        // just after a run, so a quiet reset to the first record would be noticed.
        if (ranbefore) {
            h.run(path("warn.txt"));
            h.select(1);
            h.solve(TargetKind::qfm, 0.5);
        }
        // Turns what the panel shows into a list of strings, so that one comparison covers it all
        // and a failure names the first entry that differs.
        auto snapshot = [&h] {
            QStringList s;
            s << QString::number(h.part<QWidget>("Results")->isVisible())
              << QString::number(h.part<QPushButton>("ExportCsv")->isEnabled()) << h.text("WarningStatus")
              << h.part<QComboBox>("RecordBox")->currentText() << QString::number(h.form.results()->records().size())
              << h.text("AnswerRatio") << h.text("AnswerMessage") << h.text("PlotNote");
            for (int i = 0; i < h.part<QListWidget>("WarningList")->count(); ++i)
                s << h.part<QListWidget>("WarningList")->item(i)->text();
            // Seventeen significant digits tell any two doubles apart, so even the smallest shift
            // of a point shows.
            for (const char* name : {"curve", "table", "qfm", "nno", "cco", "target"})
                for (const QPointF& p : points(h.series(name))) s << QString("%1 %2").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
            return s;
        };
        const QStringList before = snapshot();
        h.run(path("bad.txt"));
        // One message for each failed run. The harness keeps them, so the second failure brings
        // the count to two.
        QCOMPARE(h.messages.size(), 1);
        QCOMPARE(snapshot(), before);
        h.run(path("nowhere/missing.txt"));
        QCOMPARE(h.messages.size(), 2);
        QCOMPARE(snapshot(), before);
    }
};

// Makes the application object and runs the class. The moc output is included after it because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ShellResultsTest)
#include "shell_results_test.moc"
