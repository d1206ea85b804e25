#pragma once
// The main window: Run asks for a composition file (or takes one dropped on
// the window, or one of the recent files), writes its report beside it on a
// thread of its own and shows the report, with the run's records and warnings
// beside it; Export CSV writes those records as a spreadsheet, and its arrow
// offers the summary table, a row per record for a paper; Close ends the
// program, asking first while a run is under way. F1 opens the user guide.
// The window's size and place, and how the report and results share it, are
// kept from one session to the next.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "run/provenance.h"
#include "run/tablesource.h"
#include "shell/conditionsdialog.h"
#include "table/xlsxsheets.h"

class Job;
class QFileDialog;
class QUrl;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QToolButton;
class ReportArea;
class ResultsView;
struct RunOutput;
struct TableRead;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // What a save dialog is asked for.
    struct SaveRequest {
        QString title;
        QString suggested;    // a full path
        QStringList filters;  // the first one selected
        QString* chosenfilter = nullptr;  // where given, told the filter the user chose
    };
    // Returns the chosen composition file, or an empty string when none was chosen.
    using FileChooser = std::function<QString()>;
    // Shows a failed run's message; returns true to go on, false to quit.
    using ErrorReporter = std::function<bool(const QString& message)>;
    // Returns the file to save to, or an empty string when none was chosen.
    using SaveChooser = std::function<QString(const SaveRequest& request)>;
    // Asked on Close while a run is under way; true stops it and closes.
    using StopAsker = std::function<bool()>;
    // Asked before a spreadsheet runs whose header gives no column for some of
    // the conditions; nothing when the user cancels.
    using ConditionsAsker = std::function<std::optional<TableOptions>(const QString& file, const MissingConditions&)>;
    // Asked which sheet to run of a workbook that holds several, `offered`
    // first; nothing when the user cancels.
    using SheetChooser =
        std::function<std::optional<QString>(const QString& file, const std::vector<SheetPreview>& sheets, int offered)>;
    // Opens a page in the desktop's browser; false when none could.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // `progdir` is where the open dialog starts every time, where the user
    // may write there; the user guide is looked for beside it.
    explicit TForm1(const QString& progdir, QWidget* parent = nullptr);
    ~TForm1() override;

    // All default to the real dialogs and the desktop's browser; tests put their own in.
    void setfilechooser(FileChooser chooser) { choosefile_ = std::move(chooser); }
    void seterrorreporter(ErrorReporter reporter) { reporterror_ = std::move(reporter); }
    void setsavechooser(SaveChooser chooser) { choosesave_ = std::move(chooser); }
    void setstopasker(StopAsker asker) { askstop_ = std::move(asker); }
    void setconditionsasker(ConditionsAsker asker) { askconditions_ = std::move(asker); }
    void setsheetchooser(SheetChooser chooser) { choosesheet_ = std::move(chooser); }
    void seturlopener(UrlOpener opener) { openurl_ = std::move(opener); }

    QFileDialog* opendialog() const { return OpenDialog1; }
    QFileDialog* savedialog() const { return SaveDialog1; }
    ResultsView* results() const { return Results; }
    ReportArea* report() const { return Report; }
    QMenu* recentmenu() const { return RecentMenu; }
    // A run or an export is under way.
    bool busy() const { return job_ != nullptr; }

    // Closes the window as Close does, stopping a run without asking first:
    // for a signal that ends the program.
    void closestopping();

    // Where the open dialog starts: the program's folder when the user may
    // write there, else the folder last used, else the home folder.
    QString startfolder() const;
    // The guide's first page: installed beside the program, or built in its build tree; empty for none.
    QString guidepage() const;

    // Runs a composition file as Run does after its dialog.
    void runcomposition(const QString& infilename);

signals:
    // A run or an export has ended, whatever its outcome, and the window shows it.
    void jobended();

public slots:
    void RunClick();
    void ExitClick();
    void ExportClick();
    // The summary table, after a save dialog whose filter says its decimals.
    void SummaryClick();
    void SavePlotClick();
    void CancelClick();
    // The user guide in the browser, or a box saying where it is expected and how to build it.
    void HelpClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A spreadsheet is read before it runs, so that what it lacks can be asked for.
    enum class JobKind { reading, run, exporting, summarizing };

    static QString chosenfile(QFileDialog* dialog);
    QString showopendialog();
    QString showsavedialog(const SaveRequest& request);
    bool askstopdialog();
    void fillrecentmenu();
    void placeband();
    void startjob(std::unique_ptr<Job> job, JobKind kind, const QString& path, long total);
    void startrun(const QString& infilename, const std::string& path, const TableSettings& table);
    void readtable(const QString& infilename, const std::string& path, const std::string& sheet);
    void tableread(TableRead read);
    void showprogress();
    void jobfinished();
    void showrun(RunOutput& output);
    void fail(const QString& message);
    void revealresults();
    void grow();
    void keeplayout();
    void colourtitle();
    void arrangesplitter();
    int reportcolumns() const;

    QString progdir_;
    FileChooser choosefile_;
    ErrorReporter reporterror_;
    SaveChooser choosesave_;
    StopAsker askstop_;
    ConditionsAsker askconditions_;
    SheetChooser choosesheet_;
    UrlOpener openurl_;
    std::string reportpath_;  // of the last successful run
    InputIdentity runinput_;  // the file it ran, with its SHA-256
    TableSettings runtable_;  // the sheet and conditions it was run with
    bool userarranged_ = false;  // the user has moved the splitter: leave it be
    int keptreport_ = 0;  // the report's width at the end of the last session, 0 for none
    bool stopunasked_ = false;   // closing stops a run without asking

    std::unique_ptr<Job> job_;
    JobKind jobkind_ = JobKind::run;
    QString jobpath_;   // the file run, or exported to
    long jobtotal_ = 0;  // bytes of the file run, or records exported
    std::shared_ptr<RunOutput> runoutput_;
    // The spreadsheet read before its run, its name as the system gives it,
    // and the sheet read (empty: a workbook's only one, or no workbook).
    std::shared_ptr<TableRead> read_;
    std::string mappedfile_;
    std::string mappedsheet_;
    QTimer* progresstimer_;

    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Run;
    QToolButton* RecentFiles;
    QMenu* RecentMenu;
    QPushButton* Exit;
    QPushButton* ExportCsv;
    QToolButton* ExportChoices;
    QMenu* ExportMenu;
    QLabel* WarningStatus;
    QProgressBar* Progress;
    QPushButton* CancelRun;
    QPushButton* ResultsToggle;
    QToolButton* About;
    QLabel* Notice;
    QSplitter* Splitter1;
    ReportArea* Report;
    QPlainTextEdit* Memo1;
    ResultsView* Results;
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;
};
