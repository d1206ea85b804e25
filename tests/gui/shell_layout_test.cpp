// The window as it comes up: its parts, where they sit, their fonts, the tab
// order, how they follow a resize, and how the open and save dialogs are set up.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "shell/appicon.h"
#include "shell/form1.h"
#include "shell/programdir.h"
#include "shell/settings.h"
#include "harness.h"

// Checks the main window's parts, geometry, fonts, focus order and dialogs, without running a
// composition. Qt Test calls the private slots one after another, and a slot with a matching _data
// slot once per row. Tests that need a window build their own TForm1 on the shared temporary
// folder and look its parts up by object name, so those names are part of what is tested.
// Rectangles are in window coordinates, with fixed pixel values based on an 821 by 407 window.
// Settings and the application font outlive a window, so a test that changes them puts them back
// at its end.
class ShellLayoutTest : public QObject {
    Q_OBJECT

private:
    // Plays the program's folder for the windows built here. They get it with a trailing '/', the
    // form programdir() returns.
    QTemporaryDir progdir;

    // Searches all descendants, not just direct children, and returns null when no object has both
    // the name and the type T. Asking for QWidget therefore finds a part whatever its class.
    template <class T>
    static T* part(const TForm1& form, const char* name) {
        return form.findChild<T*>(name);
    }
    // Where a part sits in the window, whichever widget holds it.
    static QRect placed(const TForm1& form, const QWidget* w) { return {w->mapTo(&form, QPoint()), w->size()}; }

private slots:
    // Qt Test runs this once before the other tests and skips them all if a check here fails. The
    // settings must be isolated before the first window is built, since a window takes up choices
    // stored by an earlier one.
    void initTestCase() {
        QVERIFY(progdir.isValid());
        isolatesettings();
    }

    // The form is not shown, so the geometry is what the constructor set, before a window manager
    // can move it.
    void windowAtStart() {
        TForm1 form(progdir.path() + '/');
        QCOMPARE(form.objectName(), QString("Form1"));
        QCOMPARE(form.windowTitle(), QString("AX 2"));
        QCOMPARE(form.geometry(), QRect(293, 135, 821, 407));
    }

    void parts_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("classname");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("Bevel1") << QByteArray("Bevel1") << QByteArray("QFrame") << QRect(0, 0, 821, 49) << QString();
        QTest::newRow("Label1") << QByteArray("Label1") << QByteArray("QLabel") << QRect(232, 8, 104, 33)
                                << "Quorvex";
        QTest::newRow("Label2") << QByteArray("Label2") << QByteArray("QLabel") << QRect(128, 35, 336, 14)
                                << "Melt Entropy, volume, fO2. Veskar et al 2018";
        QTest::newRow("Run") << QByteArray("Run") << QByteArray("QPushButton") << QRect(8, 8, 75, 25) << "Run";
        QTest::newRow("Exit") << QByteArray("Exit") << QByteArray("QPushButton") << QRect(96, 8, 80, 25) << "Close";
        // The report starts directly under the 49 pixel band and fills the rest of the window: 407
        // - 49 = 358. The splitter has the same rectangle, as nothing stands beside the report
        // yet.
        QTest::newRow("Memo1") << QByteArray("Memo1") << QByteArray("QPlainTextEdit") << QRect(0, 49, 821, 358)
                               << QString();
        QTest::newRow("Splitter1") << QByteArray("Splitter1") << QByteArray("QSplitter") << QRect(0, 49, 821, 358)
                                   << QString();
        QTest::newRow("ExportCsv") << QByteArray("ExportCsv") << QByteArray("QPushButton") << QRect(360, 8, 100, 25)
                                   << QString::fromUtf8("Export CSV…");
        // Ends at 484 + 208 = 692, 8 pixels short of the About button at 700.
        QTest::newRow("WarningStatus") << QByteArray("WarningStatus") << QByteArray("QLabel")
                                       << QRect(484, 8, 208, 25) << QString();
        QTest::newRow("About") << QByteArray("About") << QByteArray("QToolButton") << QRect(700, 8, 25, 25) << "?";
        QTest::newRow("ExportChoices") << QByteArray("ExportChoices") << QByteArray("QToolButton") << QRect(460, 8, 12, 25)
                                       << QString();
        // Sits flush against the Run button, which ends at 8 + 75 = 83.
        QTest::newRow("RecentFiles") << QByteArray("RecentFiles") << QByteArray("QToolButton") << QRect(83, 8, 12, 25)
                                     << QString();
        QTest::newRow("ResultsToggle") << QByteArray("ResultsToggle") << QByteArray("QPushButton")
                                       << QRect(733, 8, 80, 25) << "Results";
        // Shares its right edge with the Results button: 484 + 329 = 733 + 80 = 813.
        QTest::newRow("Notice") << QByteArray("Notice") << QByteArray("QLabel") << QRect(484, 34, 329, 14) << QString();
    }
    void parts() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, classname);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        TForm1 form(progdir.path() + '/');
        QWidget* w = part<QWidget>(form, name.constData());
        QVERIFY2(w, name.constData());
        // The meta-object gives the most derived class declared with Q_OBJECT, so this is an exact
        // match: a subclass with its own Q_OBJECT would fail here even though the lookup succeeds.
        QCOMPARE(QByteArray(w->metaObject()->className()), classname);
        QCOMPARE(placed(form, w), geometry);
        // Stays empty for a part that is no label, button or editor, such as Bevel1 and Splitter1,
        // which matches the empty text in their rows. No widget can pass more than one of the
        // three casts.
        QString actual;
        if (auto* label = qobject_cast<QLabel*>(w)) actual = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) actual = button->text();
        if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) actual = edit->toPlainText();
        QCOMPARE(actual, text);
    }

    void fonts_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QColor>("colour");  // invalid: the palette's own
        QTest::newRow("Label1") << QByteArray("Label1") << "Times New Roman" << 24 << QColor(0x80, 0x00, 0x00);
        QTest::newRow("Label2") << QByteArray("Label2") << "Trebuchet MS" << 12 << QColor();
        QTest::newRow("Memo1") << QByteArray("Memo1") << "FreeMono" << 13 << QColor();
    }
    void fonts() {
        QFETCH(QByteArray, name);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(QColor, colour);
        TForm1 form(progdir.path() + '/');
        QWidget* w = part<QWidget>(form, name.constData());
        QVERIFY(w);
        // family() is the name asked for, not the face the system found, so this holds on a
        // machine without the font.
        QCOMPARE(w->font().family(), family);
        QCOMPARE(w->font().pixelSize(), pixels);
        // A row with a default QColor expects the part to follow the application's palette, so the
        // test does not depend on the desktop's colours.
        const QColor expected = colour.isValid() ? colour : QApplication::palette().color(QPalette::WindowText);
        QCOMPARE(w->palette().color(w->foregroundRole()), expected);
    }

    // Whatever face stands in for the requested one, the texts must not be cut off.
    void labelTextsFit_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("Label1") << QByteArray("Label1");
        QTest::newRow("Label2") << QByteArray("Label2");
    }
    void labelTextsFit() {
        QFETCH(QByteArray, name);
        TForm1 form(progdir.path() + '/');
        auto* label = part<QLabel>(form, name.constData());
        QVERIFY(label);
        // Metrics are those of the face actually in use, so a wider or taller substitute is caught
        // against the fixed label sizes.
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(),
                 qPrintable(QString::number(metrics.horizontalAdvance(label->text()))));
        QVERIFY2(metrics.height() <= label->contentsRect().height(), qPrintable(QString::number(metrics.height())));
    }

    // At a larger desktop font the band's buttons widen to their texts, and
    // what stands right of the Export button moves along.
    void buttonTextsFitALargerFont() {
        // The application font applies to the whole process. It is put back at the end, as the
        // other tests expect the pixel positions of the usual size.
        const QFont usual = QApplication::font();
        QFont large = usual;
        large.setPointSizeF(usual.pointSizeF() * 1.6);
        // Set before the form is built, so that its constructor already lays the band out for the
        // large font. A usual size of 10 points becomes 16.
        QApplication::setFont(large);
        TForm1 form(progdir.path() + '/');
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char* name : {"Run", "Exit", "ExportCsv", "ResultsToggle", "CancelRun"}) {
            auto* button = part<QPushButton>(form, name);
            const int text = button->fontMetrics().horizontalAdvance(button->text());
            // Asks for 12 pixels beyond the text, for the button's frame and margins: a text 68
            // pixels wide needs a button of at least 80.
            QVERIFY2(text + 12 <= button->width(), qPrintable(QString("%1: %2 for %3").arg(name).arg(button->width()).arg(text)));
        }
        QVERIFY(part<QWidget>(form, "Exit")->geometry().left() > part<QWidget>(form, "Run")->geometry().right());
        const QRect exportat = part<QWidget>(form, "ExportChoices")->geometry();
        // QRect::right() is left + width - 1, hence the + 1 for two parts that touch. At the usual
        // size that is 360 + 100 - 1 + 1 = 460.
        QCOMPARE(exportat.left(), part<QWidget>(form, "ExportCsv")->geometry().right() + 1);
        QVERIFY(part<QWidget>(form, "WarningStatus")->geometry().left() > exportat.right());
        QVERIFY(part<QWidget>(form, "Notice")->geometry().left() > exportat.right());
        QApplication::setFont(usual);
    }

    // Report columns must line up: one fixed pitch face, no wrapping, a
    // horizontal bar when a line is wider than the view, always a vertical bar;
    // the user may edit.
    void reportView() {
        TForm1 form(progdir.path() + '/');
        auto* memo = part<QPlainTextEdit>(form, "Memo1");
        QVERIFY(memo);
        QVERIFY(memo->font().fixedPitch());
        QCOMPARE(memo->font().styleHint(), QFont::TypeWriter);
        // The checks above read the font as requested; QFontInfo tells what was matched, and only
        // a face that is really fixed pitch lines the columns up.
        QVERIFY(QFontInfo(memo->font()).fixedPitch());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!memo->isReadOnly());
    }

    // Before a run: the report alone below the band, nothing to export, no warnings.
    void nothingBesideTheReportAtStart() {
        TForm1 form(progdir.path() + '/');
        // isVisible() is false for every child of a window not yet shown, so the check on Results
        // would mean nothing without this.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!part<QWidget>(form, "Results")->isVisible());
        QVERIFY(!part<QWidget>(form, "ExportCsv")->isEnabled());
        QVERIFY(part<QLabel>(form, "WarningStatus")->text().isEmpty());
        QCOMPARE(placed(form, part<QWidget>(form, "Memo1")), QRect(0, 49, 821, 358));
    }

    // What Tab reaches: the disabled Export button and the hidden results are skipped.
    void tabOrder() {
        TForm1 form(progdir.path() + '/');
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList order;
        // The focus chain is a ring, so the walk ends when it comes back to the form. It can also
        // pass through widgets of other windows, such as the dialogs, which the window() test
        // leaves out.
        for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
            if (w->window() == &form && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                order << w->objectName();
        // RecentFiles, ExportChoices and ResultsToggle are absent, so each must fail at least one
        // of the conditions above.
        QCOMPARE(order, QStringList({"Run", "Exit", "About", "Memo1"}));
    }

    void resizeKeepsBandAndReport_data() {
        // One size on each side of the 821 by 407 design, so that both growing and shrinking are
        // covered.
        QTest::addColumn<QSize>("size");
        QTest::newRow("larger") << QSize(1100, 700);
        QTest::newRow("smaller") << QSize(600, 300);
    }
    void resizeKeepsBandAndReport() {
        QFETCH(QSize, size);
        TForm1 form(progdir.path() + '/');
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.resize(size);
        // The window system may apply a resize later, so this handles events and retries until the
        // size arrives.
        QTRY_COMPARE(form.size(), size);
        QCOMPARE(part<QWidget>(form, "Bevel1")->geometry(), QRect(0, 0, size.width(), 49));
        QCOMPARE(placed(form, part<QWidget>(form, "Memo1")), QRect(0, 49, size.width(), size.height() - 49));
        // The label takes up the change in width and stops at zero: 1100 - 613 = 487, while 600 -
        // 613 = -13 gives 0. About and Results keep their distance from the right edge instead,
        // and Label1 and Run do not move.
        QCOMPARE(part<QWidget>(form, "WarningStatus")->geometry(), QRect(484, 8, std::max(0, size.width() - 613), 25));
        QCOMPARE(part<QWidget>(form, "About")->geometry(), QRect(size.width() - 121, 8, 25, 25));
        QCOMPARE(part<QWidget>(form, "ResultsToggle")->geometry(), QRect(size.width() - 88, 8, 80, 25));
        QCOMPARE(part<QWidget>(form, "Label1")->geometry(), QRect(232, 8, 104, 33));
        QCOMPARE(part<QWidget>(form, "Run")->geometry(), QRect(8, 8, 75, 25));
    }

    // The About box names the version, what to cite, the licence and where
    // the documentation is: the user guide and the key that opens it; the
    // window carries the program's icon.
    void aboutBox() {
        TForm1 form(progdir.path() + '/');
        form.show();
        auto* about = part<QToolButton>(form, "About");
        QVERIFY(about);
        QVERIFY(!about->toolTip().isEmpty());
        QString shown;
        // The box is modal, so click() below does not return until it closes. The timer is queued
        // first and fires inside the box's own event loop, where it reads the text and accepts the
        // box. If another widget is modal or none is, the text stays empty and the checks fail.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            shown = box->text();
            box->accept();
        });
        about->click();
        // The text is compared as its rich text source, hence "&amp;" and the <b> tags.
        for (const char* part : {QUORVEX_VERSION, "Veskar et al. (2018)", "Frost (1991)", "O'Neill (1987)",
                                 "Kress &amp; Carmichael (1991)", "Borisov et al. (2018)", "O'Neill et al. (2018)",
                                 "MIT licence", "/usr/share/doc/quorvex", "user guide", "<b>F1</b>",
                                 "/usr/share/doc/quorvex/guide/index.html", "How to cite"})
            QVERIFY2(shown.contains(part), part);
        QVERIFY(!appicon().isNull());
        // An icon made from a file name is not null even if the image cannot be loaded, so a
        // pixmap is drawn from it as well.
        QVERIFY(!appicon().pixmap(32, 32).toImage().isNull());
    }

    void openDialog() {
        TForm1 form(progdir.path() + '/');
        auto* dialog = part<QFileDialog>(form, "OpenDialog1");
        QVERIFY(dialog);
        QCOMPARE(form.opendialog(), dialog);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), QStringList({"Compositions and spreadsheets (*.txt *.csv *.tsv *.xlsx)",
                                                     "Text Files (*.txt)", "Spreadsheets (*.csv *.tsv *.xlsx)",
                                                     "All Files (*)"}));
        QCOMPARE(dialog->selectedNameFilter(), QString("Compositions and spreadsheets (*.txt *.csv *.tsv *.xlsx)"));
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->viewMode(), QFileDialog::Detail);
        // Qt's own dialog is made of widgets a test can reach; openDialogKeepsTheFilterChosen()
        // relies on that to find the file type box.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->isSizeGripEnabled());
    }

    void saveDialog() {
        TForm1 form(progdir.path() + '/');
        auto* dialog = part<QFileDialog>(form, "SaveDialog1");
        QVERIFY(dialog);
        QCOMPARE(form.savedialog(), dialog);
        QVERIFY(dialog != form.opendialog());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->nameFilters(), QStringList({"CSV Files (*.csv)", "All Files (*)"}));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // Added to a name typed without an extension: "results" becomes "results.csv".
        QCOMPARE(dialog->defaultSuffix(), QString("csv"));
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // With this option off, the dialog asks before it replaces a file.
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    }

    // The filter the user last chose in the Run dialog is the one it opens
    // on, in this window and the next.
    void openDialogKeepsTheFilterChosen() {
        const QString spreadsheets = "Spreadsheets (*.csv *.tsv *.xlsx)";
        {
            // This window is destroyed at the end of the block, so the next one can only know the
            // filter from the stored settings.
            TForm1 form(progdir.path() + '/');
            QFileDialog* dialog = form.opendialog();
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            QVERIFY(types);
            // Setting the index from code does not emit activated() or textActivated(), which Qt
            // keeps for a choice by the user, so both are emitted by hand below.
            types->setCurrentIndex(static_cast<int>(dialog->nameFilters().indexOf(spreadsheets)));
            // As a choice in the list gives them.
            emit types->activated(types->currentIndex());
            emit types->textActivated(types->currentText());
            QCOMPARE(dialog->selectedNameFilter(), spreadsheets);
            // Takes the dialog's place and returns no file name, so RunClick() neither waits for a
            // user nor gets a file to run.
            form.setfilechooser([&] { return QString(); });
            form.RunClick();
            QCOMPARE(dialog->selectedNameFilter(), spreadsheets);
        }
        TForm1 next(progdir.path() + '/');
        QCOMPARE(next.opendialog()->selectedNameFilter(), spreadsheets);
        // Forgets the stored choice, so that later windows open on the default filter, as
        // openDialog() expects.
        windowsettings().remove("runFilter");
    }

    // Every Run starts the dialog in the program's folder, wherever the user left it.
    void openDialogStartsInProgramFolder() {
        TForm1 form(progdir.path() + '/');
        QStringList seen;
        // Notes the folder at the moment a file would be chosen, after RunClick() has prepared the
        // dialog.
        form.setfilechooser([&] {
            seen << form.opendialog()->directory().absolutePath();
            return QString();
        });
        form.opendialog()->setDirectory(QDir::rootPath());
        form.RunClick();
        form.opendialog()->setDirectory(QDir::tempPath());
        form.RunClick();
        // Two entries for two clicks also show that the chooser is called once per Run.
        QCOMPARE(seen, QStringList({progdir.path(), progdir.path()}));
    }

    void programFolder() {
        // With a null argument the result is the folder of the running executable, ending in '/'.
        const std::string dir = programdir(nullptr);
        QCOMPARE(QString::fromStdString(dir), QCoreApplication::applicationDirPath() + '/');
    }
};

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file, not in a header.
QTEST_MAIN(ShellLayoutTest)
#include "shell_layout_test.moc"
