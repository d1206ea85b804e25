// Run through the window: what it shows after a run, a cancel and a failure.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "shell/errorbox.h"
#include "run/runreport.h"
#include "shell/form1.h"
#include "shell/sheetdialog.h"
#include "harness.h"

namespace {

// What a report file holds, as the window should show it. The view keeps the
// text as lines and gives back '\n' between them; the report's last line also
// ends in '\n', which comes back as an empty last line, so the whole file
// decoded compares equal, line for line and character for character.
QString shown(const QString& reportpath) { return QString::fromUtf8(filebytes(reportpath)); }

}  // namespace

class ShellRunTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        isolatesettings();
    }

    void showsTheReportOnDisk() {
        QVERIFY(writefile(path("run1.txt"), goodcomposition));
        Harness h(dir.path());
        h.run(path("run1.txt"));

        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        const QByteArray report = filebytes(path("run1_o.txt"));
        QVERIFY(report.startsWith("Output from program Quorvex"));
        QVERIFY(report.contains("MORB glass 1"));
        QVERIFY(report.contains("andesite A"));
        QVERIFY(report.endsWith('\n'));
        QCOMPARE(h.memotext(), QString::fromUtf8(report));
        QCOMPARE(h.form.windowTitle(), QString("Melt - run1_o.txt"));
        QVERIFY(!QApplication::overrideCursor());
    }

    // A spreadsheet without pressure, temperature or ferric ratio columns asks for
    // them; given, it runs as its equivalent composition file; cancelled, nothing runs.
    void spreadsheetAsksForTheConditionsItLeavesOut() {
        const QString tables = QUORVEX_SOURCE_DIR "/tests/fixtures/tables/";
        QVERIFY(writefile(path("sheet/database.csv"), filebytes(tables + "database.csv")));
        QVERIFY(writefile(path("sheet/equivalent.txt"), filebytes(tables + "database_composition.txt")));
        Harness h(dir.path());
        QList<MissingConditions> asked;
        std::optional<TableOptions> answer;
        h.form.setconditionsasker([&](const QString&, const MissingConditions& missing) {
            asked << missing;
            return answer;
        });

        h.run(path("sheet/database.csv"));
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].pressure && asked[0].temperature && asked[0].ratio);
        QVERIFY(!QFile::exists(path("sheet/database_o.txt")));
        QVERIFY(h.messages.isEmpty());

        answer = TableOptions{1.0, 1180.0, 0.15};
        h.run(path("sheet/database.csv"));
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        runreport(QFile::encodeName(path("sheet/equivalent.txt")).toStdString());
        QCOMPARE(filebytes(path("sheet/database_o.txt")), filebytes(path("sheet/equivalent_o.txt")));
    }

    // A spreadsheet is read, and its header mapped, off the window's thread,
    // with the progress bar and Cancel; what it lacks is asked for once it is read.
    void spreadsheetReadOffTheWindowsThread() {
        QByteArray wide = "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O";
        for (int i = 0; i < 2000; ++i) wide += ",note" + QByteArray::number(i);
        wide += "\na,50,1.6,15,9,7,11,2.7,0.2\n";
        QVERIFY(writefile(path("wide/wide.csv"), wide));
        Harness h(dir.path());
        QVERIFY(h.exposed);
        int asked = 0;
        h.form.setconditionsasker([&](const QString&, const MissingConditions& missing) {
            ++asked;
            return missing.pressure && missing.temperature && !missing.ratio
                       ? std::optional<TableOptions>(TableOptions{1.0, 1200.0, {}})
                       : std::nullopt;
        });

        // Back at once, reading; cancelled, nothing is asked and nothing written.
        h.form.runcomposition(path("wide/wide.csv"));
        QVERIFY(h.form.busy());
        QCOMPARE(asked, 0);
        QVERIFY(h.part<QProgressBar>("Progress")->isVisible());
        QVERIFY(h.part<QPushButton>("CancelRun")->isEnabled());
        h.form.CancelClick();  // as a click does, before any event could end the reading
        QVERIFY(h.waitjob());
        QCOMPARE(asked, 0);
        QVERIFY2(h.text("Notice").contains("cancelled"), qPrintable(h.text("Notice")));
        QVERIFY(!QFile::exists(path("wide/wide_o.txt")));
        QVERIFY(h.messages.isEmpty());

        // Read to its end, it asks once and runs.
        h.form.runcomposition(path("wide/wide.csv"));
        QVERIFY(h.waitjob());
        QCOMPARE(asked, 1);
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QVERIFY(QFile::exists(path("wide/wide_o.txt")));
        QCOMPARE(h.records().size(), std::size_t(1));
    }

    // A spreadsheet that cannot be read says why once it is read, and asks nothing.
    void unreadableSpreadsheetAsksNothing() {
        QVERIFY(writefile(path("bad/title.csv"), "Basalts of 2024\nSample,SiO2\na,50\n"));
        Harness h(dir.path());
        int asked = 0;
        h.form.setconditionsasker([&](const QString&, const MissingConditions&) {
            ++asked;
            return std::nullopt;
        });
        h.run(path("bad/title.csv"));
        QCOMPARE(asked, 0);
        QCOMPARE(h.messages.size(), 1);
        QVERIFY2(h.messages[0].contains("names no oxide"), qPrintable(h.messages[0]));
    }

    // A workbook of several sheets asks which one to run, each shown with its
    // first row, the sheet with the analyses offered first; the choice is
    // offered first again for the same file, and a workbook of one sheet asks nothing.
    void workbookAsksForItsSheet() {
        QVERIFY(QDir().mkpath(path("sheets")));
        QVERIFY(QFile::copy(QUORVEX_SOURCE_DIR "/tests/fixtures/tables/readme_first.xlsx", path("sheets/readme.xlsx")));
        Harness h(dir.path());
        int conditionsasked = 0;
        h.form.setconditionsasker([&](const QString&, const MissingConditions&) {
            ++conditionsasked;
            return std::nullopt;
        });
        QStringList shown;
        int offered = -1;
        std::optional<QString> answer = "Data";
        h.form.setsheetchooser([&](const QString&, const std::vector<SheetPreview>& sheets, int first) {
            shown.clear();
            for (const SheetPreview& sheet : sheets) shown << sheetline(sheet);
            offered = first;
            return answer;
        });

        h.run(path("sheets/readme.xlsx"));
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[0].startsWith(QString::fromUtf8("README — note, Glass analyses")), qPrintable(shown[0]));
        QVERIFY2(shown[1].startsWith(QString::fromUtf8("Data — Sample, SiO2, TiO2, Al2O3, FeO, Fe2O3, MgO, CaO, …")),
                 qPrintable(shown[1]));
        QCOMPARE(offered, 1);  // the README names no oxide
        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QCOMPARE(h.records().size(), std::size_t(2));
        QCOMPARE(h.melt(0).title, std::string("MORB glass 1"));

        QCOMPARE(conditionsasked, 0);

        // The next run of the file offers the sheet chosen. The standards give
        // no conditions: they are asked for, from that sheet's header.
        answer = "Standards";
        h.run(path("sheets/readme.xlsx"));
        QCOMPARE(offered, 1);
        QCOMPARE(conditionsasked, 1);
        // Cancelled, nothing runs.
        answer = std::nullopt;
        h.run(path("sheets/readme.xlsx"));
        QCOMPARE(offered, 2);
        QVERIFY(h.messages.isEmpty());
        QCOMPARE(h.melt(0).title, std::string("MORB glass 1"));

        // One sheet: nothing asked.
        QVERIFY(writefile(path("sheets/one.csv"), "Sample,SiO2,FeO,Fe2O3,MgO,P_kbar,T_C\na,50,8,1.5,7,5,1250\n"));
        shown.clear();
        h.run(path("sheets/one.csv"));
        QVERIFY(shown.isEmpty());
        QCOMPARE(h.melt(0).title, std::string("a"));
    }

    void reportNames_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("report");
        QTest::newRow("extension of three") << "names/run1.txt" << "names/run1_o.txt";
        QTest::newRow("extension of four") << "names/melt.data" << "names/melta_o.txt";
        QTest::newRow("no extension") << "names/basalt" << "names/basalt_o.txt";
        QTest::newRow("two dots") << "names/run.b.txt" << "names/run.b_o.txt";
        QTest::newRow("dot in the folder") << "names/melts.2020/basalt.txt" << "names/melts.2020/basalt_o.txt";
        QTest::newRow("dot in the folder, none in the name") << "names/melts.2020/basalt" << "names/melts.2020/basalt_o.txt";
    }
    void reportNames() {
        QFETCH(QString, input);
        QFETCH(QString, report);
        QVERIFY(writefile(path(input), goodcomposition));
        QFile::remove(path(report));

        Harness h(dir.path());
        h.run(path(input));

        QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
        QVERIFY(QFileInfo::exists(path(report)));
        QCOMPARE(h.memotext(), shown(path(report)));
        QCOMPARE(h.form.windowTitle(), "Melt - " + QFileInfo(report).fileName());
    }

    // A cancel and a failed run must leave the window exactly as it was:
    // at start, and after a run whose report the user has since edited.
    void windowUnchanged_data() {
        QTest::addColumn<bool>("ranbefore");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // null: the file does not exist
        QTest::addColumn<QString>("message");     // empty: no message expected

        const QByteArray letters = QByteArray(goodcomposition).replace("8.1 1.5", "8.1 abc");
        const QByteArray badpressure = QByteArray(goodcomposition).replace("10 1100", "x 1100");
        for (bool ranbefore : {false, true}) {
            const char* when = ranbefore ? "after a run" : "at start";
            QTest::addRow("cancel, %s", when) << ranbefore << QString() << QByteArray() << QString();
            QTest::addRow("letters among the numbers, %s", when)
                << ranbefore << "bad/letters.txt" << letters
                << "error exit from readreals : real number expected, got abc";
            QTest::addRow("letters for the pressure, %s", when)
                << ranbefore << "bad/pressure.txt" << badpressure << "pressure expected, got \"x\"";
            QTest::addRow("missing file, %s", when)
                << ranbefore << "bad/missing.txt" << QByteArray() << "cannot be opened";
            QTest::addRow("folder, %s", when) << ranbefore << "bad/folder.txt" << QByteArray() << "is a folder";
        }
    }
    void windowUnchanged() {
        QFETCH(bool, ranbefore);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        const QString chosen = name.isEmpty() ? QString() : path(name);
        if (!content.isNull()) QVERIFY(writefile(chosen, content));
        if (name.startsWith("bad/folder")) QVERIFY(QDir().mkpath(chosen));
        QVERIFY(writefile(path("good.txt"), goodcomposition));
        // An earlier report of the name stays as it was.
        const QString report = name.isEmpty() ? QString() : path(name.chopped(4) + "_o.txt");
        if (!report.isEmpty()) QVERIFY(writefile(report, "earlier report\n"));

        Harness h(dir.path());
        if (ranbefore) {
            h.run(path("good.txt"));
            QVERIFY(h.messages.isEmpty());
            h.memo()->appendPlainText("note of the user");
        }
        const QString textbefore = h.memotext();
        const QString titlebefore = h.form.windowTitle();

        h.run(chosen);

        if (message.isEmpty()) {
            QVERIFY(h.messages.isEmpty());
        } else {
            QCOMPARE(h.messages.size(), 1);
            QVERIFY2(h.messages[0].contains(message), qPrintable(h.messages[0]));
            QVERIFY2(h.messages[0].contains(chosen), qPrintable(h.messages[0]));
            QVERIFY2(!h.waitcursorinbox, "the error box came up under the wait cursor");
        }
        QCOMPARE(h.memotext(), textbefore);
        QCOMPARE(h.form.windowTitle(), titlebefore);
        QVERIFY(!QApplication::overrideCursor());
        if (!report.isEmpty()) QCOMPARE(filebytes(report), QByteArray("earlier report\n"));

        // Run still works.
        h.run(path("good.txt"));
        QCOMPARE(h.messages.size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(h.memotext(), shown(path("good_o.txt")));
        QCOMPARE(h.form.windowTitle(), QString("Melt - good_o.txt"));
    }

    // Names that are not UTF-8 reach the dialog's result with U+FFFD in place of
    // their odd bytes; the run takes the file's own bytes, or says why it cannot.
    void namesThatAreNotUtf8_data() {
        QTest::addColumn<QByteArrayList>("files");  // made in a folder of the row's own, each with its name as title
        QTest::addColumn<QByteArray>("chosen");      // the file the user picks
        QTest::addColumn<QString>("message");        // empty: the run succeeds
        QTest::newRow("a Latin-1 name") << QByteArrayList{"lat\xe9.txt"} << QByteArray("lat\xe9.txt") << QString();
        QTest::newRow("in a Latin-1 folder") << QByteArrayList{"caf\xe9/run.txt"} << QByteArray("caf\xe9/run.txt") << QString();
        QTest::newRow("a name holding U+FFFD") << QByteArrayList{"lat\xef\xbf\xbd.txt"} << QByteArray("lat\xef\xbf\xbd.txt")
                                               << QString();
        QTest::newRow("two names that read alike")
            << QByteArrayList{"lat\xe9.txt", "lat\xef\xbf\xbd.txt"} << QByteArray("lat\xe9.txt")
            << QString("more than one file in its folder has a name that reads so");
    }
    void namesThatAreNotUtf8() {
        QFETCH(QByteArrayList, files);
        QFETCH(QByteArray, chosen);
        QFETCH(QString, message);
        const std::string folder = QFile::encodeName(path(QString("bytes/") + QTest::currentDataTag())).toStdString();
        for (const QByteArray& name : files) {
            const std::filesystem::path file = folder + "/" + name.toStdString();
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary) << QByteArray(goodcomposition).replace("MORB glass 1", name).toStdString();
        }
        Harness h(dir.path());
        h.run(QFile::decodeName(QByteArray::fromStdString(folder + "/") + chosen));

        const std::string report = folder + "/" + chosen.chopped(4).toStdString() + "_o.txt";
        if (message.isEmpty()) {
            QVERIFY2(h.messages.isEmpty(), qPrintable(h.messages.join('\n')));
            std::ifstream in(report, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            QVERIFY2(text.find("\n" + chosen.toStdString() + "   ") != std::string::npos, "the chosen file's report");
            QCOMPARE(h.memotext(), QString::fromUtf8(text.data(), qsizetype(text.size())));
        } else {
            QCOMPARE(h.messages.size(), 1);
            QVERIFY2(h.messages[0].contains(message), qPrintable(h.messages[0]));
            QVERIFY(!std::filesystem::exists(report));
        }
        std::filesystem::remove_all(folder);  // names Qt cannot remove
    }

    void secondRunGivesTheSameReport() {
        QVERIFY(writefile(path("twice.txt"), goodcomposition));
        Harness h(dir.path());
        h.run(path("twice.txt"));
        const QByteArray first = filebytes(path("twice_o.txt"));
        const QString firstshown = h.memotext();
        h.memo()->clear();
        h.run(path("twice.txt"));

        QVERIFY(h.messages.isEmpty());
        QVERIFY(!first.isEmpty());
        QCOMPARE(filebytes(path("twice_o.txt")), first);
        QCOMPARE(h.memotext(), firstshown);
    }

    void buttons() {
        Harness h(dir.path());
        h.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.form));

        QTest::mouseClick(h.form.findChild<QPushButton*>("Run"), Qt::LeftButton);
        QCOMPARE(h.choosercalls, 1);
        QVERIFY(h.form.isVisible());

        QTest::mouseClick(h.form.findChild<QPushButton*>("Exit"), Qt::LeftButton);
        QCOMPARE(h.choosercalls, 1);
        QVERIFY(!h.form.isVisible());
    }

    // The default chooser: what the open dialog hands back, or nothing on cancel.
    void openDialogChooses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("file selected") << "select";
        QTest::newRow("name typed, Return in the completion list") << "type";
        QTest::newRow("cancelled") << "cancel";
    }
    void openDialogChooses() {
        QFETCH(QString, how);
        QVERIFY(writefile(path("dialog/picked.txt"), goodcomposition));
        QFile::remove(path("dialog/picked_o.txt"));
        TForm1 form(path("dialog"));
        auto* dialog = form.findChild<QFileDialog*>("OpenDialog1");
        bool shownmodal = false;
        QWidget* completionlist = nullptr;
        QTimer::singleShot(0, dialog, [&] {
            shownmodal = dialog->isVisible() && dialog->isModal();
            if (how == "select") {
                dialog->selectFile(path("dialog/picked.txt"));
                static_cast<QDialog*>(dialog)->accept();  // QFileDialog checks the file first
            } else if (how == "type") {
                auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                if (edit && edit->completer()) {
                    QTest::keyClicks(edit, "picked.txt");
                    QWidget* list = edit->completer()->popup();
                    if (QTest::qWaitFor([list] { return list->isVisible(); }, 5000)) completionlist = list;
                    QTest::keyClick(completionlist ? completionlist : edit, Qt::Key_Return);
                }
            }
            if (dialog->isVisible()) dialog->reject();  // never leave the test waiting
        });
        form.RunClick();
        QVERIFY(QTest::qWaitFor([&form] { return !form.busy(); }, 60000));

        QVERIFY(shownmodal);
        if (how == "cancel") {
            QCOMPARE(form.windowTitle(), QString("AX 2"));
            QVERIFY(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText().isEmpty());
            QVERIFY(!QFileInfo::exists(path("dialog/picked_o.txt")));
        } else {
            QCOMPARE(form.windowTitle(), QString("Melt - picked_o.txt"));
            QCOMPARE(form.findChild<QPlainTextEdit*>("Memo1")->toPlainText(), shown(path("dialog/picked_o.txt")));
        }
        if (how == "type") {
            QVERIFY2(completionlist, "the completion list never came up");
            QVERIFY2(!completionlist->isVisible(), "the completion list outlived the dialog");
        }
    }

    // The default error box: the message, and which answer means go on.
    void errorBox_data() {
        QTest::addColumn<QString>("press");  // button text, or empty for Escape
        QTest::addColumn<bool>("goon");
        QTest::newRow("Continue") << "Continue" << true;
        QTest::newRow("Quit") << "Quit" << false;
        QTest::newRow("Escape") << QString() << true;
    }
    void errorBox() {
        QFETCH(QString, press);
        QFETCH(bool, goon);
        const QString message = "error exit from readreals : real number expected, got abc\n(/data/x.txt, line 3)";
        QString boxtext;
        QStringList buttontexts;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            boxtext = box->text();
            icon = box->icon();
            QPushButton* target = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                buttontexts << b->text();
                if (b->text() == press) target = qobject_cast<QPushButton*>(b);
            }
            if (press.isEmpty())
                QTest::keyClick(box, Qt::Key_Escape);
            else if (target)
                target->click();
        });
        QCOMPARE(askgoon(nullptr, message), goon);
        QCOMPARE(boxtext, message);
        QCOMPARE(icon, QMessageBox::Critical);
        buttontexts.sort();
        QCOMPARE(buttontexts, QStringList({"Continue", "Quit"}));
    }

    // Last: quitting ends the program's event loop with a failure status.
    void quitEndsTheProgram() {
        Harness h(dir.path());
        h.goon = false;
        QTimer::singleShot(0, &h.form, [&h, this] { h.run(path("nowhere/missing.txt")); });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });  // rather than hang
        QCOMPARE(QCoreApplication::exec(), 1);
        QCOMPARE(h.messages.size(), 1);
    }
};

QTEST_MAIN(ShellRunTest)
#include "shell_run_test.moc"
