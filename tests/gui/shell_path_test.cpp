// The Path page: the selected record carried along a line of pressures and
// temperatures, closed and buffered, against pressure and temperature,
// against the core's path; saved like the plot while it is in front.
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXYSeries>
#include <QtTest>

#include "model/path.h"
#include "shell/pathview.h"
#include "harness.h"

using namespace quorvex;

namespace {

QList<QPointF> drawn(PathView* view, const QString& name) {
    for (QAbstractSeries* s : view->chart()->series())
        if (s->objectName() == name) return qobject_cast<QXYSeries*>(s)->points();
    return {};
}

void showpath(Harness& h) {
    auto* tabs = h.part<QTabWidget>("ResultsTabs");
    tabs->setCurrentWidget(h.form.results()->pathview());
}

}  // namespace

class ShellPathTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
    }
    void init() { isolatesettings(); }

    // Closed: ΔQFM at each point, the core's; buffered: the ratio; against
    // temperature the same values at the points' temperatures.
    void drawsTheCoresPath() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(1);
        showpath(h);
        PathView* view = h.form.results()->pathview();
        h.part<QSpinBox>("PathPoints")->setValue(7);

        const std::vector<PathPoint> line = pathline({10, 1300}, {0.001, 1200}, 7);
        const std::vector<PathStep> closed = evaluatepath(h.melt(1), {line, PathMode::closed, {}});
        QList<QPointF> points = drawn(view, "path");
        QCOMPARE(points.size(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(points[i].x(), line[static_cast<std::size_t>(i)].P);
            QCOMPARE(points[i].y(), closed[static_cast<std::size_t>(i)].solution.roots.front().delqfm);
        }
        QCOMPARE(drawn(view, "pathKC1991").size(), 7);

        h.part<QComboBox>("PathAgainst")->setCurrentIndex(1);
        points = drawn(view, "path");
        QCOMPARE(points.size(), 7);
        QCOMPARE(points.back().x(), 1200.0);

        h.part<QComboBox>("PathMode")->setCurrentIndex(1);
        auto* target = h.part<QLineEdit>("PathTarget");
        QVERIFY(target->isEnabled());
        target->setText("nno-1");
        emit target->editingFinished();
        const std::vector<PathStep> buffered =
            evaluatepath(h.melt(1), {line, PathMode::buffered, {TargetKind::nno, -1}});
        points = drawn(view, "pathroots");
        QCOMPARE(points.size(), 7);
        for (int i = 0; i < 7; ++i) QCOMPARE(points[i].y(), buffered[static_cast<std::size_t>(i)].solution.roots.front().ratio);

        target->setText("nno-");
        emit target->editingFinished();
        QVERIFY(drawn(view, "path").isEmpty());
        QVERIFY2(h.text("PathNote").contains("nno-"), qPrintable(h.text("PathNote")));
    }

    // Points outside the calibration are named under the plot.
    void namesPointsOutsideTheCalibration() {
        Harness h(dir.path());
        h.run(path("good.txt"));
        showpath(h);
        h.part<QDoubleSpinBox>("PathFromP")->setValue(80);
        QVERIFY2(h.text("PathNote").contains("80 kbar lies above the 70 kbar"), qPrintable(h.text("PathNote")));
    }

    // Save plot saves the path's chart while the Path page is in front.
    void savesThePathInFront() {
        Harness h(dir.path());
        h.run(path("good.txt"));
        showpath(h);
        QChart* chart = h.form.results()->pathview()->chart();
        // As a user sees it: the axes' texts are laid out in the events after the page is first shown.
        QVERIFY(QTest::qWaitFor([chart] { return chart->plotArea().width() > 0; }));
        QTest::qWait(300);
        h.savename = path("path.svg");
        QTest::mouseClick(h.part<QPushButton>("SavePlot"), Qt::LeftButton);
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        const QByteArray saved = filebytes(h.savename);
        for (const char* text : {"P (kbar)", "KC1991"}) QVERIFY2(saved.contains(text), text);
    }
};

QTEST_MAIN(ShellPathTest)
#include "shell_path_test.moc"
