// Files in and out of the window: a composition file dropped on it, the recent
// files and the Run dialog's history, the plot saved as PNG, SVG and PDF, the
// tables copied as tab-separated text, and the export's confirmation.
#include <QClipboard>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include "harness.h"
#include "shell/recentfiles.h"
#include "shell/recordtable.h"

namespace {

QMimeData* urls(const QStringList& paths) {
    auto* mime = new QMimeData;
    QList<QUrl> list;
    for (const QString& p : paths) list << QUrl::fromLocalFile(p);
    mime->setUrls(list);
    return mime;
}

// A drag of `paths` entering the report and dropped there, as a desktop
// delivers it; true when the window took it.
bool drop(QWidget* on, const QStringList& paths) {
    std::unique_ptr<QMimeData> mime(urls(paths));
    const QPoint at = on->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &dropped);
    return dropped.isAccepted();
}

// Lines of tab-separated text split into fields; the text must end its last line.
QList<QStringList> tsvrows(const QString& text) {
    QList<QStringList> rows;
    if (!text.endsWith('\n')) return rows;
    for (const QString& line : text.chopped(1).split('\n')) rows << line.split('\t');
    return rows;
}

}  // namespace

class ShellFilesTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        isolatesettings();
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        QVERIFY(writefile(path("other/second.txt"), goodcomposition));
    }
    void init() {
        clearrecentfiles();
        setlastfolder({});
    }

    // Only one composition file is taken, and only a kind the Run dialog lists.
    void drop_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("runs");
        QTest::newRow("a .txt file") << QStringList{"drop/melts.txt"} << true;
        QTest::newRow("capital extension") << QStringList{"drop/MELTS.TXT"} << true;
        QTest::newRow("another extension") << QStringList{"drop/melts.dat"} << false;
        QTest::newRow("two files") << QStringList{"drop/melts.txt", "drop/more.txt"} << false;
        QTest::newRow("a folder") << QStringList{"drop/folder.txt"} << false;
    }
    void drop() {
        QFETCH(QStringList, files);
        QFETCH(bool, runs);
        QStringList paths;
        for (const QString& f : files) {
            paths << path(f);
            if (f.contains("folder"))
                QVERIFY(QDir().mkpath(path(f)));
            else
                QVERIFY(writefile(path(f), goodcomposition));
        }
        Harness h(dir.path());
        QVERIFY(h.exposed);
        // On the report: it must pass the drop on to the window, not paste the name.
        QCOMPARE(::drop(h.memo()->viewport(), paths), runs);
        QVERIFY(h.waitjob());
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.choosercalls, 0);
        if (runs) {
            QCOMPARE(h.form.windowTitle(), "Melt - " + QFileInfo(files[0]).completeBaseName() + "_o.txt");
            QCOMPARE(recentfiles(), QStringList{QFileInfo(paths[0]).absoluteFilePath()});
            QVERIFY(h.memotext().startsWith("Output from program Quorvex"));
        } else {
            QCOMPARE(h.form.windowTitle(), QString("AX 2"));
            QVERIFY(h.memotext().isEmpty());
            QVERIFY(recentfiles().isEmpty());
        }
    }

    // The last ten files run, most recent first, each once, kept for the next session.
    void recentFiles() {
        Harness h(dir.path());
        QStringList runorder;
        for (int i = 0; i < 12; ++i) runorder << path(QString("recent/r%1.txt").arg(i));
        runorder << runorder[5];
        for (const QString& f : runorder) {
            QVERIFY(writefile(f, goodcomposition));
            h.run(f);
        }
        QVERIFY(h.messages.isEmpty());
        QStringList expected = {runorder[5]};
        for (int i = 11; expected.size() < 10; --i)
            if (i != 5) expected << runorder[i];
        QCOMPARE(recentfiles(), expected);

        // The menu on the Run button lists them and runs the one picked.
        QMenu* menu = h.form.recentmenu();
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        QCOMPARE(texts.size(), 11);  // and "Clear the list"
        QCOMPARE(texts[0], QString("&1  r5.txt"));
        QCOMPARE(texts[9], QString("1&0  r2.txt"));
        menu->actions()[2]->trigger();
        QVERIFY(h.waitjob());
        QCOMPARE(h.form.windowTitle(), QString("Melt - r10_o.txt"));
        QCOMPARE(recentfiles().front(), runorder[10]);

        // A new window reads the same list.
        Harness later(dir.path());
        emit later.form.recentmenu()->aboutToShow();
        QCOMPARE(later.form.recentmenu()->actions()[0]->text(), QString("&1  r10.txt"));
    }

    // Each Run starts in the program's folder and offers the last folder used in its history.
    void runDialogHistory() {
        Harness h(dir.path());
        QStringList history, shownin;
        h.form.setfilechooser([&] {
            history = h.form.opendialog()->history();
            shownin << h.form.opendialog()->directory().absolutePath();
            return h.next;
        });
        h.run(path("other/second.txt"));
        h.run(path("good.txt"));
        QCOMPARE(shownin, QStringList({dir.path(), dir.path()}));
        QVERIFY2(!history.isEmpty() && history.front() == path("other"), qPrintable(history.join(", ")));

        Harness later(dir.path());
        later.form.setfilechooser([&] {
            history = later.form.opendialog()->history();
            return QString();
        });
        later.form.RunClick();
        QVERIFY2(!history.isEmpty() && history.front() == dir.path(), qPrintable(history.join(", ")));
    }

    void savePlot_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("PNG") << "plot.png" << QByteArray("\x89PNG\r\n\x1a\n");
        QTest::newRow("SVG") << "plot.svg" << QByteArray("<?xml");
        QTest::newRow("PDF") << "plot.pdf" << QByteArray("%PDF-");
    }
    void savePlot() {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("good.txt"));
        h.select(1);
        h.savename = path("saved/" + name);
        QVERIFY(QDir().mkpath(path("saved")));
        QFile::remove(h.savename);
        QTest::mouseClick(h.part<QPushButton>("SavePlot"), Qt::LeftButton);

        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.suggestions, QStringList{path("good_o_plot2.png")});
        QCOMPARE(h.savefilters.mid(0, 3), QStringList({"PNG image (*.png)", "SVG image (*.svg)", "PDF document (*.pdf)"}));
        QVERIFY(h.savefilters.contains("PDF, single column 85 mm (*.pdf)"));
        QVERIFY(h.savefilters.contains("PNG, double column 175 mm, 600 dpi (*.png)"));
        const QByteArray saved = filebytes(h.savename);
        QVERIFY2(saved.startsWith(magic), saved.left(16).toHex().constData());
        if (name.endsWith(".png")) {
            const QImage image = QImage::fromData(saved);
            QVERIFY2(image.width() >= 1200, qPrintable(QString::number(image.width())));
        }
        if (name.endsWith(".svg")) {
            QVERIFY(saved.contains("<svg"));
            for (const char* text : {"QFM (model)", "NNO (model)", "log fO₂", "ΣFe"}) QVERIFY2(saved.contains(text), text);
        }
        QVERIFY(h.text("Notice").contains(QDir::toNativeSeparators(h.savename)));
    }

    void savePlotFails() {
        Harness h(dir.path());
        h.run(path("good.txt"));
        h.savename = path("nowhere/plot.svg");
        QTest::mouseClick(h.part<QPushButton>("SavePlot"), Qt::LeftButton);
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].startsWith(h.savename + ": cannot be created"), qPrintable(h.messages[0]));
    }

    // The table as a spreadsheet pastes it: a header row, then a row per
    // record with the table's values, in the order shown.
    void copyTable_data() {
        QTest::addColumn<int>("sortcolumn");  // -1: as run
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("file order") << -1 << Qt::AscendingOrder;
        QTest::newRow("log fO2 falling") << int(RecordTable::logfo2) << Qt::DescendingOrder;
        QTest::newRow("titles") << int(RecordTable::title) << Qt::AscendingOrder;
    }
    void copyTable() {
        QFETCH(int, sortcolumn);
        QFETCH(Qt::SortOrder, order);
        QVERIFY(writefile(path("three.txt"), QByteArray(goodcomposition).replace("*\n", "rhyolite R\n2 850 75 0.2 13 0.9 0.6 0.2 1 3.8 4.5 4\n*\n")));
        Harness h(dir.path());
        h.run(path("three.txt"));
        auto* view = h.part<QTableView>("ResultsTable");
        if (sortcolumn >= 0) view->sortByColumn(sortcolumn, order);
        QApplication::clipboard()->clear();
        h.form.results()->copytable();

        const QList<QStringList> rows = tsvrows(QApplication::clipboard()->text());
        QCOMPARE(rows.size(), 4);
        // The columns in view, in the order shown, with '-' for a spreadsheet where the window shows a minus sign.
        const RecordTable* table = h.form.results()->table();
        std::vector<int> columns;
        for (int c = 0; c < RecordTable::columns; ++c)
            if (!view->isColumnHidden(c)) columns.push_back(c);
        for (std::size_t i = 0; i < columns.size(); ++i)
            QCOMPARE(rows[0].value(static_cast<qsizetype>(i)), RecordTable::header(columns[i], table->frostshown()));
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(rows[r + 1].size(), static_cast<qsizetype>(columns.size()));
            for (std::size_t i = 0; i < columns.size(); ++i)
                QCOMPARE(rows[r + 1][static_cast<qsizetype>(i)], table->cell(table->recordat(r), columns[i]));
        }
        if (sortcolumn == RecordTable::logfo2)
            QVERIFY(rows[1][RecordTable::logfo2].toDouble() >= rows[2][RecordTable::logfo2].toDouble() &&
                    rows[2][RecordTable::logfo2].toDouble() >= rows[3][RecordTable::logfo2].toDouble());
        // Numbers that read back as numbers, the title of each record with its number.
        for (int r = 1; r <= 3; ++r) {
            bool ok = false;
            rows[r][RecordTable::pressure].toDouble(&ok);
            QVERIFY(ok);
            const int record = rows[r][RecordTable::number].toInt() - 1;
            QCOMPARE(rows[r][RecordTable::title], QString::fromStdString(h.melt(record).title));
        }
    }

    // A record's table as the report prints it.
    void copyRecordTable() {
        Harness h(dir.path());
        h.run(path("good.txt"));
        h.select(1);
        h.form.results()->copyrecordtable();
        const QList<QStringList> rows = tsvrows(QApplication::clipboard()->text());
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows[0], QStringList({"Fe3+/FeTot", "log fO2", QString::fromUtf8("ΔQFM"), QString::fromUtf8("ΔNNO"),
                                       QString::fromUtf8("ΔCCO"), "O value"}));
        const QStringList report = h.memotext().split('\n');
        const qsizetype head = report.lastIndexOf("Results of changing Fe3/FeT ratio:");
        QVERIFY(head > 0);
        for (int i = 0; i < 11; ++i) QCOMPARE(rows[i + 1], report[head + 2 + i].split(' ', Qt::SkipEmptyParts));
    }

    // Choosing a record, in the table or the selector, shows its block of the report.
    void recordShowsItsBlock_data() {
        QTest::addColumn<bool>("intable");
        QTest::newRow("table row clicked") << true;
        QTest::newRow("selector") << false;
    }
    void recordShowsItsBlock() {
        QFETCH(bool, intable);
        QVERIFY(writefile(path("many.txt"), manymelts(40)));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        h.run(path("many.txt"));
        const int record = 26;
        if (intable) {
            auto* view = h.part<QTableView>("ResultsTable");
            h.part<QTabWidget>("ResultsTabs")->setCurrentWidget(view);
            view->sortByColumn(RecordTable::number, Qt::DescendingOrder);
            const int row = 40 - 1 - record;
            view->scrollTo(view->model()->index(row, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 1)).center());
        } else {
            h.select(record);
        }
        QCOMPARE(h.part<QComboBox>("RecordBox")->currentIndex(), record);
        QCOMPARE(h.form.results()->currentrecord(), record);
        // The plot shows it: its table points are the record's.
        QCOMPARE(h.series("table")->points().front().y(), quorvex::logfo2curve(h.melt(record), {0.005}).front());
        // Its rule at the top of the report, its title just below.
        QPlainTextEdit* memo = h.memo();
        const QTextBlock top = memo->document()->findBlockByLineNumber(memo->verticalScrollBar()->value());
        QCOMPARE(top.text(), QString(80, '_'));
        QVERIFY2(top.next().next().text().startsWith(QString("melt %1 ").arg(record + 1)), qPrintable(top.next().next().text()));
    }

    // Export CSV says where it wrote.
    void exportConfirms() {
        Harness h(dir.path());
        h.run(path("good.txt"));
        h.savename = path("exported/results.csv");
        QVERIFY(QDir().mkpath(path("exported")));
        QTest::mouseClick(h.part<QPushButton>("ExportCsv"), Qt::LeftButton);
        QVERIFY(h.waitjob());
        QVERIFY(h.messages.isEmpty());
        QVERIFY(QFileInfo::exists(h.savename));
        QCOMPARE(h.text("Notice"), "CSV written to " + QDir::toNativeSeparators(h.savename));
    }
};

QTEST_MAIN(ShellFilesTest)
#include "shell_files_test.moc"
