// The window as a user meets it on a desktop's screen: the size it grows to
// when the results open, what it keeps for the next session, its keys, the
// guide on F1, the Run dialog's first folder, an edited report, and names for
// every control.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "shell/form1.h"
#include "shell/recentfiles.h"
#include "shell/recordtable.h"
#include "shell/reportarea.h"
#include "shell/resultsview.h"
#include "harness.h"

namespace {

// A record at 1 bar, one at 5 kbar and one at 2.25 kbar.
const QByteArray pressures =
    "SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, Na2O, K2O, H2O\n"
    "one bar\n"
    "0.001 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n"
    "five kbar\n"
    "5 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n"
    "quarter\n"
    "2.25 1250 50.2 1.6 14.9 8.1 1.5 7.7 11.4 2.7 0.16 0.3\n"
    "*\n";

// Waits for a window made without a Harness to end its job.
bool waitjob(const TForm1& form) { return QTest::qWaitFor([&form] { return !form.busy(); }, 120000); }

QString accessiblename(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

}  // namespace

class ShellWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Runs the file and makes the window the active one, so that its shortcuts answer.
    static void runactive(Harness& h, const QString& file) {
        h.run(file);
        h.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.form));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        QVERIFY(writefile(path("pressures.txt"), pressures));
    }

    // At the design size until the first run; then grown to a usable size,
    // centred on the screen, with the report whole beside the results.
    void growsWhenTheResultsOpen() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        QCOMPARE(h.form.size(), QSize(821, 407));
        h.run(path("good.txt"));
        const QRect screen = h.form.screen()->availableGeometry();
        QVERIFY2(h.form.width() >= 1200 && h.form.height() >= 760,
                 qPrintable(QString("%1 x %2").arg(h.form.width()).arg(h.form.height())));
        QVERIFY(screen.contains(h.form.frameGeometry()));
        QVERIFY(std::abs(h.form.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(std::abs(h.form.frameGeometry().center().y() - screen.center().y()) <= 1);
        QWidget* memo = h.memo();
        QVERIFY(memo->width() >= h.form.report()->widthfor(80));
        QVERIFY(h.form.results()->width() >= 520);
        // A second run leaves the size the user gave it.
        h.form.resize(1000, 600);
        QTRY_COMPARE(h.form.size(), QSize(1000, 600));
        h.run(path("good.txt"));
        QCOMPARE(h.form.size(), QSize(1000, 600));
    }

    // Size, place, the report's share and the table's columns as the user left them, in the next session.
    void layoutKeptAcrossARestart() {
        QRect geometry;
        QList<int> shares;
        {
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("good.txt"));
            h.form.setGeometry(100, 80, 1300, 800);
            QTRY_COMPARE(h.form.geometry(), QRect(100, 80, 1300, 800));
            auto* splitter = h.part<QSplitter>("Splitter1");
            splitter->setSizes({500, splitter->width() - splitter->handleWidth() - 500});
            emit splitter->splitterMoved(500, 1);  // as a drag of the handle tells it
            shares = splitter->sizes();
            h.part<QTableView>("ResultsTable")->horizontalHeader()->resizeSection(RecordTable::title, 333);
            h.form.close();
            geometry = h.form.geometry();
        }
        TForm1 again(dir.path());
        QCOMPARE(again.geometry(), geometry);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        again.runcomposition(path("good.txt"));
        QVERIFY(waitjob(again));
        QCOMPARE(again.size(), geometry.size());  // large enough already: not grown
        QTRY_COMPARE(again.findChild<QSplitter*>("Splitter1")->sizes(), shares);
        QCOMPARE(again.findChild<QTableView*>("ResultsTable")->columnWidth(RecordTable::title), 333);
    }

    // The report's width is kept only when the user chose it by moving the
    // splitter: after a session that left it where the window put it, the
    // next gives a wider report its whole width.
    void reportWidthKeptOnlyWhenChosen() {
        {
            Harness h(dir.path());
            QVERIFY(h.exposed);
            h.run(path("good.txt"));
            h.form.close();
        }
        QByteArray wide = goodcomposition;
        wide.replace(wide.indexOf('\n') + 1, 0, QByteArray(40, 'w'));  // the first record's title
        QVERIFY(writefile(path("wide.txt"), wide));
        TForm1 again(dir.path());
        again.resize(2200, 800);  // room for the wide report beside the results
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        again.runcomposition(path("wide.txt"));
        QVERIFY(waitjob(again));
        const ReportArea* report = again.report();
        QVERIFY2(report->columns() > 100 && report->columns() < 132, qPrintable(QString::number(report->columns())));
        QTRY_COMPARE(again.findChild<QSplitter*>("Splitter1")->sizes().value(0), report->widthfor(report->columns()));
    }

    // Column titles whole beside the sort arrow; widths the user gives kept by the next run.
    void tableColumns() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        auto* table = h.part<QTableView>("ResultsTable");
        QHeaderView* header = table->horizontalHeader();
        QCOMPARE(header->sectionResizeMode(RecordTable::ratio), QHeaderView::Interactive);
        for (int c = 0; c < RecordTable::columns; ++c)
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(RecordTable::header(c)));
        header->resizeSection(RecordTable::ratio, 140);
        header->resizeSection(RecordTable::title, 60);
        h.run(path("pressures.txt"));
        QCOMPARE(table->columnWidth(RecordTable::ratio), 140);
        QCOMPARE(table->columnWidth(RecordTable::title), 60);
    }

    // A pressure with the decimals it was given: 1 bar is not "0.0".
    void pressureDigits() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("pressures.txt"));
        const RecordTable* table = h.form.results()->table();
        QCOMPARE(table->cell(0, RecordTable::pressure), QString("0.001"));
        QCOMPARE(table->cell(1, RecordTable::pressure), QString("5.0"));
        QCOMPARE(table->cell(2, RecordTable::pressure), QString("2.25"));
    }

    void shortcuts() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.savename.clear();  // every dialog cancelled
        runactive(h, path("good.txt"));
        h.next.clear();
        // A button's key clicks it as the mouse would, pressed a moment first.
        const int calls = h.choosercalls;
        QTest::keyClick(&h.form, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(h.choosercalls, calls + 1);

        QTest::keyClick(&h.form, Qt::Key_E, Qt::ControlModifier);
        QTRY_COMPARE(h.savefilters, QStringList({"CSV Files (*.csv)"}));
        QTest::keyClick(&h.form, Qt::Key_S, Qt::ControlModifier);
        QTRY_COMPARE(h.savefilters.value(0), QString("PNG image (*.png)"));

        // Ctrl+C in the table copies it; in the report, the report's selection.
        auto* table = h.part<QTableView>("ResultsTable");
        h.part<QTabWidget>("ResultsTabs")->setCurrentWidget(table);
        table->setFocus();
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), h.form.results()->table()->tsv());
        h.memo()->setFocus();
        h.memo()->selectAll();
        QTest::keyClick(h.memo(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), h.memotext());

        QTest::keyClick(&h.form, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!h.form.isVisible());
    }

    // F1: the installed guide first, then the one built beside the program;
    // without either, where it is expected and how to build it.
    void helpKey_data() {
        QTest::addColumn<QStringList>("pages");  // made under the program's parent folder
        QTest::addColumn<QString>("opened");     // empty: none, the box instead
        QTest::newRow("installed") << QStringList({"share/doc/quorvex/guide/index.html", "docs/html/index.html"})
                                   << "share/doc/quorvex/guide/index.html";
        QTest::newRow("build tree") << QStringList({"docs/html/index.html"}) << "docs/html/index.html";
        QTest::newRow("neither") << QStringList() << QString();
    }
    void helpKey() {
        QFETCH(QStringList, pages);
        QFETCH(QString, opened);
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath("bin")));
        for (const QString& page : pages) QVERIFY(writefile(root.filePath(page), "<html></html>"));
        Harness h(root.filePath("bin") + '/');
        QVERIFY(h.exposed);
        QList<QUrl> urls;
        h.form.seturlopener([&urls](const QUrl& url) {
            urls << url;
            return true;
        });
        h.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&h.form));
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::keyClick(&h.form, Qt::Key_F1);
        if (opened.isEmpty()) {
            QVERIFY(urls.isEmpty());
            QVERIFY2(shown.contains("cmake --build build --target docs"), qPrintable(shown));
            QVERIFY(shown.contains(QDir::cleanPath(root.filePath("share/doc/quorvex/guide/index.html"))));
        } else {
            QCOMPARE(urls, QList<QUrl>({QUrl::fromLocalFile(QFileInfo(root.filePath(opened)).canonicalFilePath())}));
            QVERIFY(shown.isEmpty());
        }
    }

    // The Run dialog opens in the program's folder where the user may write
    // there; else in the folder last used, else at home.
    void runDialogFolder_data() {
        QTest::addColumn<bool>("programthere");
        QTest::addColumn<bool>("lastused");
        QTest::addColumn<QString>("expected");  // "program", "last" or "home"
        QTest::newRow("program's folder") << true << true << "program";
        QTest::newRow("no program's folder, last one used") << false << true << "last";
        QTest::newRow("neither") << false << false << "home";
    }
    void runDialogFolder() {
        QFETCH(bool, programthere);
        QFETCH(bool, lastused);
        QFETCH(QString, expected);
        const QString program = programthere ? dir.path() : dir.filePath("gone/bin");
        isolatesettings();
        setlastfolder(lastused ? dir.filePath("last") : dir.filePath("last/gone"));
        QVERIFY(QDir().mkpath(dir.filePath("last")));
        Harness h(program + '/');
        QString seen;
        h.form.setfilechooser([&] {
            seen = h.form.opendialog()->directory().absolutePath();
            return QString();
        });
        h.form.RunClick();
        const QString wanted = expected == "program" ? dir.path() : expected == "last" ? dir.filePath("last") : QDir::homePath();
        QCOMPARE(seen, wanted);
    }

    // A folder the user may not write to is passed over for the last one used.
    void unwritableProgramFolder() {
        QTemporaryDir program;
        QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (QFileInfo(program.path()).isWritable()) QSKIP("this user may write to any folder");
        isolatesettings();
        setlastfolder(dir.path());
        Harness h(program.path() + '/');
        QCOMPARE(h.form.startfolder(), dir.path());
        QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // An edit is never saved: a note says so while the text differs from
    // the file, Undo takes it back, and so does Revert.
    void editedReport() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        const QByteArray written = filebytes(path("good_o.txt"));
        QWidget* note = h.form.report()->editednote();
        QVERIFY(!note->isVisible());
        QPlainTextEdit* memo = h.memo();
        const QString report = memo->toPlainText();
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_1);
        QCOMPARE(memo->toPlainText(), QString("1"));
        QVERIFY(note->isVisible());
        QVERIFY(h.part<QLabel>("EditedText")->text().contains("the report file is unchanged"));
        QCOMPARE(filebytes(path("good_o.txt")), written);

        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->toPlainText(), report);
        QVERIFY(!note->isVisible());

        QTest::keyClicks(memo, "edited");
        QVERIFY(note->isVisible());
        QTest::mouseClick(h.form.report()->revertbutton(), Qt::LeftButton);
        QCOMPARE(memo->toPlainText(), report);
        QVERIFY(!note->isVisible());
        QCOMPARE(filebytes(path("good_o.txt")), written);

        // A new run's report is not an edit.
        QTest::keyClicks(memo, "x");
        h.run(path("good.txt"));
        QVERIFY(!note->isVisible());
    }

    // Every control has a name a screen reader can say, and every button on the band a tooltip.
    void namesAndTips() {
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.form.report()->editednote()->show();
        QStringList unnamed;
        for (QWidget* w : h.form.findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                 qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                                 qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QProgressBar*>(w) ||
                                 qobject_cast<QTabBar*>(w) || w->objectName() == "ReportPager";
            // A table's headers and corner go by the table's name.
            if (!control || qobject_cast<QAbstractItemView*>(w->parentWidget()) || w->window() != &h.form) continue;
            if (accessiblename(w).trimmed().isEmpty()) unnamed << w->objectName() + " " + w->metaObject()->className();
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        for (const char* name : {"Run", "RecentFiles", "Exit", "ExportCsv", "CancelRun", "About", "ResultsToggle"})
            QVERIFY2(!h.part<QWidget>(name)->toolTip().isEmpty(), name);
    }
};

int main(int argc, char* argv[]) {
    // A screen of a usual desktop's size: the offscreen one is 800 × 800.
    QTemporaryDir config;
    const QString screens = config.filePath("screens.json");
    writefile(screens, R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    QApplication app(argc, argv);
    ShellWindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "shell_window_test.moc"
