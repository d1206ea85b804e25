#include "shell/form1.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "shell/aboutbox.h"
#include "shell/contrast.h"
#include "shell/errorbox.h"
#include "shell/inputfiles.h"
#include "shell/job.h"
#include "shell/recentfiles.h"
#include "shell/reportpager.h"
#include "shell/reportarea.h"
#include "shell/resultsview.h"
#include "shell/runwork.h"
#include "shell/settings.h"
#include "shell/sheetdialog.h"

namespace {

constexpr int bandheight = 49;  // the title band above the report
constexpr int statusgap = 12;  // between the Export button and the warnings, progress and notices
constexpr int reportcolumns = 80;
constexpr int widestcolumns = 132;  // a report wider than this (long titles) is scrolled rather than given the width
constexpr int resultsminimum = 520;  // below this the plot and the target box get cramped
constexpr int resultswanted = 600;   // what the window widens to give the results, where the screen allows
// What the window grows to when the results first open, where the screen
// allows: room for the report's 80 columns and a plot tall enough to read.
const QSize usablesize(1200, 760);
const QColor maroon(0x80, 0x00, 0x00);
constexpr double titlecontrast = 4.5;
// The user guide from the program's folder: installed by the package, then built in the build tree.
const char* const guidepages[] = {"../share/doc/quorvex/guide/index.html", "../docs/html/index.html"};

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

// A button's design width, or its text's and margins where a larger font needs more.
int fitwidth(const QPushButton* button, int design) {
    return std::max(design, button->fontMetrics().horizontalAdvance(button->text()) + 16);
}

QFileDialog* makedialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(name);
    // The widget dialog everywhere: the same dialog, and the view settings below hold.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setSizeGripEnabled(true);
    return dialog;
}

// "PNG image (*.png)" -> "png".
QString filtersuffix(const QString& filter) {
    const qsizetype star = filter.indexOf("*.");
    if (star < 0) return {};
    QString suffix = filter.mid(star + 2);
    return suffix.left(suffix.indexOf(QRegularExpression("[ )]")));
}

// The one composition file of a drag, when it is one the window runs.
QString droppedfile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile()) return {};
    const QString path = mime->urls().front().toLocalFile();
    return droppable(path) ? path : QString();
}

}  // namespace

TForm1::TForm1(const QString& progdir, QWidget* parent) : QWidget(parent), progdir_(progdir) {
    setObjectName("Form1");
    setWindowTitle("AX 2");
    setGeometry(293, 135, 821, 407);
    restoreGeometry(windowsettings().value("windowGeometry").toByteArray());
    keptreport_ = windowsettings().value("reportWidth", 0).toInt();
    setAcceptDrops(true);

    // Created first so that it lies under the labels.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    Label1 = makelabel(this, "Label1", "Quorvex", QRect(232, 8, 104, 33), pixelfont("Times New Roman", 24));
    colourtitle();

    Label2 = makelabel(this, "Label2", "Melt Entropy, volume, fO2. Veskar et al 2018", QRect(128, 35, 336, 14),
                       pixelfont("Trebuchet MS", 12));

    Run = new QPushButton("Run", this);
    Run->setObjectName("Run");
    Run->setGeometry(8, 8, 75, 25);
    Run->setContextMenuPolicy(Qt::CustomContextMenu);
    Run->setShortcut(QKeySequence("Ctrl+O"));
    Run->setToolTip("Run a composition file or spreadsheet, writing its report beside it (Ctrl+O)");

    // The recent files hang off the Run button, as the arrow of a split button.
    RecentMenu = new QMenu(this);
    RecentMenu->setObjectName("RecentMenu");
    RecentMenu->setToolTipsVisible(true);
    RecentFiles = new QToolButton(this);
    RecentFiles->setObjectName("RecentFiles");
    RecentFiles->setGeometry(83, 8, 12, 25);
    RecentFiles->setArrowType(Qt::DownArrow);
    RecentFiles->setToolTip("Run a recent file");
    RecentFiles->setAccessibleName("Recent files");
    RecentFiles->setPopupMode(QToolButton::InstantPopup);
    RecentFiles->setMenu(RecentMenu);
    RecentFiles->setFocusPolicy(Qt::NoFocus);  // the menu is on the keyboard through Run's context menu key

    Exit = new QPushButton("Close", this);
    Exit->setObjectName("Exit");
    Exit->setGeometry(96, 8, 80, 25);
    Exit->setShortcut(QKeySequence("Ctrl+Q"));
    Exit->setToolTip("Close the window (Ctrl+Q)");

    ExportCsv = new QPushButton(QString::fromUtf8("Export CSV…"), this);
    ExportCsv->setObjectName("ExportCsv");
    ExportCsv->setGeometry(360, 8, 100, 25);
    ExportCsv->setEnabled(false);  // nothing to export before a run
    ExportCsv->setShortcut(QKeySequence("Ctrl+E"));
    ExportCsv->setToolTip("Write the run's records as a CSV spreadsheet (Ctrl+E)");
    ExportCsv->setContextMenuPolicy(Qt::CustomContextMenu);

    // What else can be exported hangs off the Export button, as the arrow of a split button.
    ExportMenu = new QMenu(this);
    ExportMenu->setObjectName("ExportMenu");
    ExportMenu->setToolTipsVisible(true);
    QAction* csvaction = ExportMenu->addAction(QString::fromUtf8("CSV, every record at each ratio…"), this, &TForm1::ExportClick);
    csvaction->setObjectName("ExportCsvAction");
    csvaction->setShortcut(ExportCsv->shortcut());
    QAction* summaryaction =
        ExportMenu->addAction(QString::fromUtf8("Summary table, a row per record…"), this, &TForm1::SummaryClick);
    summaryaction->setObjectName("ExportSummary");
    summaryaction->setShortcut(QKeySequence("Ctrl+Shift+E"));
    summaryaction->setToolTip("For a paper: each record's own ratio, log fO2, offsets, empirical models, target and "
                              "spreads, as quorvex-batch --summary writes it, with its provenance beside it");
    // Named in the menu; the keys work on the window, as the button's do.
    for (QAction* action : ExportMenu->actions()) action->setShortcutContext(Qt::WidgetShortcut);
    auto* summarykey = new QShortcut(summaryaction->shortcut(), this);
    connect(summarykey, &QShortcut::activated, this, &TForm1::SummaryClick);
    ExportChoices = new QToolButton(this);
    ExportChoices->setObjectName("ExportChoices");
    ExportChoices->setArrowType(Qt::DownArrow);
    ExportChoices->setToolTip("Export the CSV or the summary table (Ctrl+Shift+E)");
    ExportChoices->setAccessibleName("Export choices");
    ExportChoices->setPopupMode(QToolButton::InstantPopup);
    ExportChoices->setMenu(ExportMenu);
    ExportChoices->setEnabled(false);
    ExportChoices->setFocusPolicy(Qt::NoFocus);  // the menu is on the keyboard through the Export button's context menu key

    WarningStatus = new QLabel(this);
    WarningStatus->setObjectName("WarningStatus");
    WarningStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clickable: in the palette's colour for links, readable on its ground whatever the palette.
    WarningStatus->setForegroundRole(QPalette::Link);
    WarningStatus->installEventFilter(this);
    WarningStatus->setAccessibleName("Input warnings");

    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setRange(0, 1000);
    Progress->hide();
    Progress->setAccessibleName("Progress");
    CancelRun = new QPushButton("Cancel", this);
    CancelRun->setObjectName("CancelRun");
    CancelRun->setToolTip("Stop the run or the export; the window keeps what it showed before");
    CancelRun->hide();

    ResultsToggle = new QPushButton("Results", this);
    ResultsToggle->setObjectName("ResultsToggle");
    ResultsToggle->setCheckable(true);
    ResultsToggle->setEnabled(false);  // nothing to show before a run
    ResultsToggle->setToolTip("Show or hide the results beside the report");

    About = new QToolButton(this);
    About->setObjectName("About");
    About->setText("?");
    About->setToolTip("About Quorvex: version, what to cite, licence and documentation");
    About->setAccessibleName("About Quorvex");

    Notice = makelabel(this, "Notice", {}, QRect(), pixelfont(Label2->font().family(), 12));
    Notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Notice->setAccessibleName("Notice");

    // The report alone until a run has results to show beside it.
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Report = new ReportArea(Splitter1);
    Memo1 = Report->memo();
    Results = new ResultsView(Splitter1);
    Results->hide();
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The results can be pushed out of the way to the right edge; the report stays.
    Splitter1->setCollapsible(0, false);
    Splitter1->setCollapsible(1, true);
    Splitter1->setAccessibleName("Report and results");
    placeband();
    // Lays Memo1 out over the whole splitter even before the window is shown.
    Splitter1->refresh();
    Report->layout()->activate();

    setTabOrder(Run, Exit);
    setTabOrder(Exit, ExportCsv);
    setTabOrder(ExportCsv, About);
    setTabOrder(About, ResultsToggle);
    setTabOrder(ResultsToggle, Memo1);
    setTabOrder(Memo1, Report->pager());
    Run->setFocus();

    OpenDialog1 = makedialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
    OpenDialog1->setNameFilters(inputfilters());
    OpenDialog1->selectNameFilter(keptinputfilter());
    connect(OpenDialog1, &QFileDialog::filterSelected, this, keepinputfilter);

    SaveDialog1 = makedialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    SaveDialog1->setWindowTitle("Export CSV");
    SaveDialog1->setNameFilters({"CSV Files (*.csv)", "All Files (*)"});
    SaveDialog1->selectNameFilter("CSV Files (*.csv)");
    SaveDialog1->setDefaultSuffix("csv");
    connect(SaveDialog1, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        SaveDialog1->setDefaultSuffix(filtersuffix(filter));
    });

    progresstimer_ = new QTimer(this);
    progresstimer_->setInterval(100);
    connect(progresstimer_, &QTimer::timeout, this, &TForm1::showprogress);

    choosefile_ = [this] { return showopendialog(); };
    askconditions_ = [this](const QString& file, const MissingConditions& missing) {
        return askconditions(this, file, missing);
    };
    choosesheet_ = [this](const QString& file, const std::vector<SheetPreview>& sheets, int offered) {
        return asksheet(this, file, sheets, offered);
    };
    reporterror_ = [this](const QString& message) { return askgoon(this, message); };
    choosesave_ = [this](const SaveRequest& request) { return showsavedialog(request); };
    askstop_ = [this] { return askstopdialog(); };
    openurl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &TForm1::HelpClick);

    connect(Run, &QPushButton::clicked, this, &TForm1::RunClick);
    connect(Run, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { RecentMenu->popup(Run->mapToGlobal(at)); });
    connect(RecentMenu, &QMenu::aboutToShow, this, &TForm1::fillrecentmenu);
    connect(Exit, &QPushButton::clicked, this, &TForm1::ExitClick);
    connect(ExportCsv, &QPushButton::clicked, this, &TForm1::ExportClick);
    connect(ExportCsv, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ExportMenu->popup(ExportCsv->mapToGlobal(at)); });
    connect(CancelRun, &QPushButton::clicked, this, &TForm1::CancelClick);
    connect(About, &QToolButton::clicked, this, [this] { showabout(this); });
    connect(ResultsToggle, &QPushButton::toggled, this, [this](bool shown) {
        Results->setVisible(shown);
        if (!shown) return;
        Splitter1->refresh();  // the splitter counts the results before sharing out its width
        if (!userarranged_) arrangesplitter();
    });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] {
        userarranged_ = true;
        // Pushed against the edge: the same as hiding the results with the button.
        if (Splitter1->sizes().value(1) == 0) ResultsToggle->setChecked(false);
    });
    connect(Results, &ResultsView::recordchosen, this, [this](int record) { Report->showrecord(static_cast<std::size_t>(record)); });
    connect(Results, &ResultsView::saveplotrequested, this, &TForm1::SavePlotClick);
}

TForm1::~TForm1() = default;

// The file chosen in a file dialog, or nothing when it was cancelled.
QString TForm1::chosenfile(QFileDialog* dialog) {
    const int result = dialog->exec();
    // Return pressed while the file name's completion list is open accepts the
    // dialog but leaves the list standing over the window.
    for (QCompleter* completer : dialog->findChildren<QCompleter*>())
        if (completer->popup()) completer->popup()->hide();
    if (result != QDialog::Accepted) return {};
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString TForm1::showopendialog() { return chosenfile(OpenDialog1); }

QString TForm1::showsavedialog(const SaveRequest& request) {
    SaveDialog1->setWindowTitle(request.title);
    SaveDialog1->setNameFilters(request.filters + QStringList{"All Files (*)"});
    SaveDialog1->selectNameFilter(request.filters.value(0));
    SaveDialog1->setDefaultSuffix(filtersuffix(request.filters.value(0)));
    SaveDialog1->setDirectory(QFileInfo(request.suggested).absolutePath());
    SaveDialog1->selectFile(QFileInfo(request.suggested).fileName());
    const QString chosen = chosenfile(SaveDialog1);
    if (request.chosenfilter) *request.chosenfilter = SaveDialog1->selectedNameFilter();
    return chosen;
}

bool TForm1::askstopdialog() {
    return QMessageBox::question(this, windowTitle(), "A run is under way. Stop it and close the window?",
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TForm1::fillrecentmenu() {
    RecentMenu->clear();
    const QStringList files = recentfiles();
    if (files.isEmpty()) RecentMenu->addAction("No recent files")->setEnabled(false);
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        const QString key = i < 9 ? QString("&%1").arg(i + 1) : QString("1&0");
        QAction* action = RecentMenu->addAction(QString("%1  %2").arg(key, info.fileName()), this,
                                                [this, file = files[i]] { runcomposition(file); });
        action->setToolTip(QDir::toNativeSeparators(files[i]));
        action->setEnabled(!busy());
    }
    if (!files.isEmpty()) {
        RecentMenu->addSeparator();
        RecentMenu->addAction("Clear the list", this, [] { clearrecentfiles(); });
    }
}

// The band's parts right of the Export button and its arrow: the warning count, or while a
// job is under way its progress and Cancel; a line of notices below them; the
// results' button at the right end.
void TForm1::placeband() {
    const int w = width();
    const int right = w - 8;
    Bevel1->setGeometry(0, 0, w, bandheight);
    Run->resize(fitwidth(Run, 75), 25);
    RecentFiles->move(Run->geometry().right() + 1, 8);
    Exit->setGeometry(RecentFiles->geometry().right() + 2, 8, fitwidth(Exit, 80), 25);
    ExportCsv->setGeometry(std::max(360, Exit->geometry().right() + 12), 8, fitwidth(ExportCsv, 100), 25);
    ExportChoices->setGeometry(ExportCsv->geometry().right() + 1, 8, 12, 25);
    const int statusleft = ExportChoices->geometry().right() + 1 + statusgap;
    const int toggle = fitwidth(ResultsToggle, 80), cancel = fitwidth(CancelRun, 70);
    ResultsToggle->setGeometry(right - toggle, 8, toggle, 25);
    About->setGeometry(right - toggle - 8 - 25, 8, 25, 25);
    const int statusright = right - toggle - 8 - 25 - 8;
    WarningStatus->setGeometry(statusleft, 8, std::max(0, statusright - statusleft), 25);
    CancelRun->setGeometry(statusright - cancel, 8, cancel, 25);
    Progress->setGeometry(statusleft, 11, std::max(0, statusright - cancel - 8 - statusleft), 19);
    Notice->setGeometry(statusleft, 34, std::max(0, right - statusleft), 14);
    Splitter1->setGeometry(0, bandheight, w, height() - bandheight);
}

// After the first run; later runs leave the results as the user has them.
void TForm1::revealresults() {
    if (ResultsToggle->isEnabled()) return;
    ResultsToggle->setEnabled(true);
    grow();
    ResultsToggle->setChecked(true);
}

int TForm1::reportcolumns() const { return std::clamp(Report->columns(), ::reportcolumns, widestcolumns); }

// Big enough for the whole report beside a plot that can be read, where the
// screen has the room, and centred on it; never smaller than the user made it.
void TForm1::grow() {
    if (isMaximized() || isFullScreen() || !screen()) return;
    const int widest = Report->widthfor(reportcolumns()) + Splitter1->handleWidth() + resultswanted;
    const QSize wanted(std::max(usablesize.width(), widest), usablesize.height());
    const QRect available = screen()->availableGeometry();
    const QSize border = frameGeometry().size() - size();
    const QSize grown = wanted.boundedTo(available.size() - border).expandedTo(size());
    if (grown == size()) return;
    resize(grown);
    const QSize outer = grown + border;
    move(available.left() + std::max(0, (available.width() - outer.width()) / 2),
         available.top() + std::max(0, (available.height() - outer.height()) / 2));
}

// What the next session starts from: the window's place and size, and the report's share beside the results.
void TForm1::keeplayout() {
    QSettings settings = windowsettings();
    settings.setValue("windowGeometry", saveGeometry());
    if (Results->isVisible() && userarranged_) settings.setValue("reportWidth", Splitter1->sizes().value(0));
    Results->keeplayout();
}

// The title's maroon, lightened on a dark ground until it reads.
void TForm1::colourtitle() {
    QPalette title = Label1->palette();
    title.setColor(QPalette::WindowText, readable(maroon, palette().color(QPalette::Window), titlecontrast));
    Label1->setPalette(title);
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) colourtitle();
    if (event->type() == QEvent::FontChange) placeband();
}

QString TForm1::startfolder() const {
    const QFileInfo program(progdir_);
    if (program.isDir() && program.isWritable()) return progdir_;
    const QFileInfo last(lastfolder());
    if (!lastfolder().isEmpty() && last.isDir()) return last.absoluteFilePath();
    return QDir::homePath();
}

QString TForm1::guidepage() const {
    for (const char* page : guidepages) {
        const QFileInfo file(QDir(progdir_).filePath(page));
        if (file.isFile()) return file.canonicalFilePath();
    }
    return {};
}

void TForm1::HelpClick() {
    const QString page = guidepage();
    if (!page.isEmpty() && openurl_(QUrl::fromLocalFile(page))) return;
    const QString expected = QDir::cleanPath(QDir(progdir_).filePath(guidepages[0]));
    const QString built = QDir::cleanPath(QDir(progdir_).filePath(guidepages[1]));
    const QString text =
        page.isEmpty()
            ? QString("The user guide is not here. An installed package has it in %1; a build tree in %2, "
                      "made by\n\n    cmake --build build --target docs")
                  .arg(QDir::toNativeSeparators(expected), QDir::toNativeSeparators(built))
            : QString("No browser could open the user guide, %1.").arg(QDir::toNativeSeparators(page));
    QMessageBox::information(this, "User guide", text);
}

// The report gets its full width, or the width the user left it at in an
// earlier session, when the window allows it, and never less than half; the
// results take the rest.
void TForm1::arrangesplitter() {
    const int total = Splitter1->width() - Splitter1->handleWidth();
    const int wanted = keptreport_ > 0 ? keptreport_ : Report->widthfor(reportcolumns());
    const int memo = std::min(wanted, std::max(total / 2, total - resultsminimum));
    Splitter1->setSizes({memo, total - memo});
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeband();
    if (Results->isVisible() && !userarranged_) arrangesplitter();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!busy() && !droppedfile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!busy() && !droppedfile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString file = droppedfile(event->mimeData());
    if (busy() || file.isEmpty()) return;
    event->acceptProposedAction();
    runcomposition(file);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WarningStatus && event->type() == QEvent::MouseButtonRelease && !WarningStatus->text().isEmpty())
        Results->showwarnings();
    return QWidget::eventFilter(watched, event);
}
