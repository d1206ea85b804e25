#include "shell/form1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

#include "model/modelstate/modelstate.h"
#include "run/reportname.h"
#include "run/runreport.h"
#include "shell/errorbox.h"
#include "shell/reporttext.h"

namespace {

constexpr int bandheight = 49;  // the title band above the report

QFont pixelfont(const QString& family, int pixels) {
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

QLabel* makelabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Keeps the wait cursor up only while the run works, and takes it down on any exit.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TForm1::TForm1(const QString& progdir, QWidget* parent) : QWidget(parent), progdir_(progdir) {
    setObjectName("Form1");
    setWindowTitle("AX 2");
    setGeometry(293, 135, 821, 407);

    // Created first so that it lies under the labels.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel1->setGeometry(0, 0, width(), bandheight);

    Label1 = makelabel(this, "Label1", "Quorvex", QRect(232, 8, 104, 33), pixelfont("Times New Roman", 24));
    QPalette maroon = Label1->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    Label1->setPalette(maroon);

    Label2 = makelabel(this, "Label2", "Melt Entropy, volume, fO2. Veskar et al 2018", QRect(128, 35, 336, 14),
                       pixelfont("Trebuchet MS", 12));

    Run = new QPushButton("Run", this);
    Run->setObjectName("Run");
    Run->setGeometry(8, 8, 75, 25);

    Exit = new QPushButton("Close", this);
    Exit->setObjectName("Exit");
    Exit->setGeometry(96, 8, 80, 25);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(0, bandheight, width(), height() - bandheight);
    QFont mono = pixelfont("FreeMono", 13);
    mono.setFixedPitch(true);
    mono.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(mono);
    // Report columns line up only without wrapping.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    setTabOrder(Run, Exit);
    setTabOrder(Exit, Memo1);
    Run->setFocus();

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    // The widget dialog everywhere: the same dialog, and the view settings below hold.
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setViewMode(QFileDialog::Detail);
    OpenDialog1->setNameFilters({"Text Files (*.txt)", "All Files (*)"});
    OpenDialog1->selectNameFilter("Text Files (*.txt)");
    OpenDialog1->setSizeGripEnabled(true);

    choosefile_ = [this] { return showopendialog(); };
    reporterror_ = [this](const QString& message) { return askgoon(this, message); };

    connect(Run, &QPushButton::clicked, this, &TForm1::RunClick);
    connect(Exit, &QPushButton::clicked, this, &TForm1::ExitClick);
}

QString TForm1::showopendialog() {
    const int result = OpenDialog1->exec();
    // Return pressed while the file name's completion list is open accepts the
    // dialog but leaves the list standing over the window.
    for (QCompleter* completer : OpenDialog1->findChildren<QCompleter*>())
        if (completer->popup()) completer->popup()->hide();
    if (result != QDialog::Accepted) return {};
    const QStringList files = OpenDialog1->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void TForm1::RunClick() {
    OpenDialog1->setDirectory(progdir_);
    const QString infilename = choosefile_();
    if (infilename.isEmpty()) return;

    try {
        WaitCursor wait;
        ModelState state;
        const std::string reportpath = runreport(state, QFile::encodeName(infilename).toStdString());
        // Read in full before the window changes, so a failed run leaves it as it was.
        const QString report = reporttext(reportpath);
        Memo1->setPlainText(report);
        setWindowTitle("Melt - " + QFile::decodeName(filenamepart(reportpath).c_str()));
    } catch (const std::exception& e) {
        // The wait cursor is already down: the box waits for the user.
        if (!reporterror_(QString::fromLocal8Bit(e.what()))) QCoreApplication::exit(1);
    }
}

void TForm1::ExitClick() { close(); }

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Bevel1->setGeometry(0, 0, width(), bandheight);
    Memo1->setGeometry(0, bandheight, width(), height() - bandheight);
}
