// The window's work off its own thread: a run, an export, their progress,
// Cancel, and Close while one is under way. One at a time.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <exception>

#include "run/csvexport.h"
#include "run/reportname.h"
#include "shell/exportwork.h"
#include "shell/filenamebytes.h"
#include "shell/fugacityplot.h"
#include "shell/form1.h"
#include "shell/plotexport.h"
#include "shell/recentfiles.h"
#include "shell/reportarea.h"
#include "shell/resultsview.h"
#include "shell/runwork.h"
#include "shell/sheetdialog.h"
#include "shell/summarywork.h"
#include "table/tablefile.h"
#include "textio/errors.h"

namespace {

// Zero gives an empty string, so a run without warnings leaves the label blank; 1 gives "1 input
// warning" and 2 gives "2 input warnings".
QString warningcount(std::size_t n) {
    if (n == 0) return {};
    return QString("%1 input warning%2").arg(n).arg(n == 1 ? "" : "s");
}

// The file name as bytes in the system's encoding, the form the work functions take; decoded()
// turns such bytes back for display and for dialogs.
std::string encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString decoded(const std::string& path) { return QFile::decodeName(path.c_str()); }

}  // namespace

// The folder is remembered as soon as a file is chosen, before the run starts, so it is kept even
// if that run fails or is cancelled.
void TForm1::RunClick() {
    if (busy()) return;
    OpenDialog1->setDirectory(startfolder());
    OpenDialog1->setHistory(recentfolders());
    const QString infilename = choosefile_();
    if (infilename.isEmpty()) return;
    setlastfolder(QFileInfo(infilename).absolutePath());
    runcomposition(infilename);
}

// Checks busy() itself because callers other than RunClick can reach it. A plain composition file
// goes straight to startrun; a spreadsheet goes first through readtable, and tableread then starts
// the run.
void TForm1::runcomposition(const QString& infilename) {
    if (busy()) return;
    std::string path;
    try {
        path = filenamebytes(infilename);
    } catch (const FileError& e) {
        // exit() only asks the event loop to end and then returns here, so the return below is
        // needed whichever answer the reporter gives.
        if (!reporterror_(QString::fromLocal8Bit(e.what()))) QCoreApplication::exit(1);
        return;
    }
    if (!istablefile(path)) return startrun(infilename, path, {});
    // An empty sheet name means none has been chosen yet; tableread asks for one if the workbook
    // turns out to hold several.
    readtable(infilename, path, {});
}

// The path and sheet are kept in members because the reading ends in jobfinished, a later event,
// and tableread needs both to start the run. read_ is shared with the work, which fills it.
void TForm1::readtable(const QString& infilename, const std::string& path, const std::string& sheet) {
    mappedfile_ = path;
    mappedsheet_ = sheet;
    read_ = std::make_shared<TableRead>();
    startjob(std::make_unique<Job>(tablework(path, sheet, read_)), JobKind::reading, infilename,
             static_cast<long>(QFileInfo(infilename).size()));
    // Set after startjob, as the notice belongs to the job just begun; jobfinished clears it.
    Notice->setText("Reading " + QFileInfo(infilename).fileName() + QString::fromUtf8("…"));
}

// A fresh RunOutput is made for each run and shared with its work, so the results on show stay
// untouched until showrun takes over a finished one.
void TForm1::startrun(const QString& infilename, const std::string& path, const TableSettings& table) {
    runoutput_ = std::make_shared<RunOutput>();
    startjob(std::make_unique<Job>(runwork(path, ReportArea::editlimit, runoutput_, table)), JobKind::run,
             infilename, static_cast<long>(QFileInfo(infilename).size()));
    Notice->setText("Running " + QFileInfo(infilename).fileName() + QString::fromUtf8("…"));
}

// The spreadsheet is read: ask which sheet of a workbook of several, then
// for what its header leaves out, then run it.
void TForm1::tableread(TableRead read) {
    // Nothing mapped means a sheet must be chosen first. The choice starts a second reading, which
    // comes back here with that sheet mapped and goes on below. Cancelling either question returns
    // with no job started.
    if (!read.mapped) {
        const std::optional<QString> sheet =
            choosesheet_(jobpath_, read.sheets, offeredsheet(read.sheets, rememberedsheet(jobpath_)));
        if (!sheet) return;
        remembersheet(jobpath_, *sheet);
        return readtable(jobpath_, mappedfile_, sheet->toStdString());
    }
    TableSettings table;
    // The sheet that was read travels with the settings, so the run uses the same sheet whose
    // header was mapped.
    table.sheet = mappedsheet_;
    table.mapped = std::move(read.mapped);
    const MissingConditions missing = missingconditions(table.mapped->map);
    if (missing.any()) {
        const std::optional<TableOptions> given = askconditions_(jobpath_, missing);
        if (!given) return;
        table.options = *given;
    }
    startrun(jobpath_, mappedfile_, table);
}

void TForm1::ExitClick() { close(); }

// reportpath_ is empty until a run has succeeded, so there is nothing to export before then. The
// records come from the results on show, and runinput_ and runtable_ describe that same run.
void TForm1::ExportClick() {
    if (reportpath_.empty() || busy()) return;
    const QString chosen = choosesave_({"Export CSV", decoded(csvname(reportpath_)), {"CSV Files (*.csv)"}});
    if (chosen.isEmpty()) return;
    // The long table has no column of a target or of draws.
    ExportedRun run{{}, Results->modelsshown(), runinput_};
    run.settings.table = runtable_;
    const RunRecords& records = Results->records();
    startjob(std::make_unique<Job>(exportwork(encoded(chosen), records, std::move(run))), JobKind::exporting, chosen,
             static_cast<long>(records.size()));
    Notice->setText("Exporting to " + QFileInfo(chosen).fileName() + QString::fromUtf8("…"));
}

void TForm1::SummaryClick() {
    if (reportpath_.empty() || busy()) return;
    // Beside the report, named after it: run1_o.txt -> run1_o_summary.csv.
    const QFileInfo report(decoded(reportpath_));
    // completeBaseName drops only the last suffix, so a report named a.b_o.txt suggests
    // a.b_o_summary.csv.
    const QString suggested = report.absolutePath() + '/' + report.completeBaseName() + "_summary.csv";
    QString filter;
    const QString chosen = choosesave_({"Export summary table", suggested, summaryfilters(), &filter});
    if (chosen.isEmpty()) return;
    ExportedRun run{Results->runsettings(), Results->modelsshown(), runinput_};
    run.settings.table = runtable_;
    const RunRecords& records = Results->records();
    // The filter is filled in by the save dialog, so its decimals can be read only after the
    // dialog has returned.
    startjob(std::make_unique<Job>(summarywork(encoded(chosen), records, std::move(run), filterdecimals(filter))),
             JobKind::summarizing,
             chosen, static_cast<long>(records.size()));
    Notice->setText("Writing the summary table to " + QFileInfo(chosen).fileName() + QString::fromUtf8("…"));
}

// Works directly on the window's thread instead of through startjob, so it neither checks busy()
// nor shows progress. A negative current record means there is no plot to save.
void TForm1::SavePlotClick() {
    if (reportpath_.empty() || Results->currentrecord() < 0) return;
    // Beside the report, named after it and the record: run1_o.txt -> run1_o_plot2.png.
    const QString report = decoded(reportpath_);
    // Records are counted from 0 but named from 1: current record 1 gives _plot2.
    const QString suggested = QFileInfo(report).absolutePath() + '/' + QFileInfo(report).completeBaseName() +
                              QString("_plot%1.png").arg(Results->currentrecord() + 1);
    // The filter chosen says the size: the screen's, or a journal column's.
    QString filter;
    const QString chosen = choosesave_({"Save plot", suggested, plotfilters(), &filter});
    if (chosen.isEmpty()) return;
    try {
        saveplot(Results->shownchart(), chosen, filterwidth(filter));
        Notice->setText("Plot saved to " + QDir::toNativeSeparators(chosen));
        Notice->setToolTip(Notice->text());
    } catch (const std::exception& e) {
        fail(QString::fromLocal8Bit(e.what()));
    }
}

// Only asks the job to stop. The window stays in its busy state until the job ends and jobfinished
// runs; disabling the button shows that the request was taken, and startjob enables it again for
// the next job.
void TForm1::CancelClick() {
    if (!job_) return;
    job_->cancel();
    CancelRun->setEnabled(false);
    Notice->setText(QString::fromUtf8("Cancelling…"));
}

void TForm1::closestopping() {
    // Set before close(), which delivers closeEvent before it returns.
    stopunasked_ = true;
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (job_) {
        // With stopunasked_ set the question is skipped. Ignoring the event keeps the window open
        // and the job running.
        if (!stopunasked_ && !askstop_()) return event->ignore();
        // Stopped between two records: within a second.
        job_->cancel();
        // cancel() is only a request, so closing waits here for the work to end before the window
        // goes.
        job_->wait();
    }
    // Reached only once closing is certain, so a refused close saves no layout.
    keeplayout();
    QWidget::closeEvent(event);
}

// The one way a job begins. Callers must have made sure none is under way, since job_ is replaced
// here. Run and export controls go off until jobfinished; job_ being set is what busy() reports.
void TForm1::startjob(std::unique_ptr<Job> job, JobKind kind, const QString& path, long total) {
    job_ = std::move(job);
    jobkind_ = kind;
    jobpath_ = path;
    jobtotal_ = total;
    // Connected before start(), so that even a job that ends at once is noticed.
    connect(job_.get(), &Job::finished, this, &TForm1::jobfinished);
    for (QWidget* w : std::initializer_list<QWidget*>{Run, RecentFiles, ExportCsv, ExportChoices}) w->setEnabled(false);
    WarningStatus->hide();
    // How far through a file is known only once it is being run.
    Progress->setRange(0, kind == JobKind::reading ? 0 : 1000);
    Progress->setValue(0);
    Progress->show();
    CancelRun->setEnabled(true);
    CancelRun->show();
    Notice->setToolTip({});
    // Called once by hand so the bar does not carry the last job's text until the timer first
    // fires.
    showprogress();
    progresstimer_->start();
    job_->start();
}

// Records done, and how far through the file (a run) or the records (an export).
void TForm1::showprogress() {
    if (!job_ || jobkind_ == JobKind::reading) return;
    const QLocale locale;
    const long records = job_->records();
    if (jobkind_ == JobKind::run) {
        // Multiplies before dividing to keep the fraction: 2,500 of 10,000 bytes gives 250 of
        // 1000. The cap holds the bar at full if more bytes are counted than the file's size at
        // the start, and an empty file skips the division.
        if (jobtotal_ > 0) Progress->setValue(static_cast<int>(std::min<std::uint64_t>(1000, job_->bytes() * 1000 / static_cast<std::uint64_t>(jobtotal_))));
        Progress->setFormat(locale.toString(static_cast<qlonglong>(records)) + (records == 1 ? " record" : " records"));
    } else {
        // 30 of 120 records gives 250; with no records the bar stays at 0 and the division is
        // skipped.
        if (jobtotal_ > 0) Progress->setValue(static_cast<int>(static_cast<long long>(records) * 1000 / jobtotal_));
        Progress->setFormat(QString("%1 of %2 records").arg(locale.toString(static_cast<qlonglong>(records)), locale.toString(static_cast<qlonglong>(jobtotal_))));
    }
}

// Ends every job, whatever its outcome. The window is put back to idle first and the outcome
// handled afterwards, because a finished reading may start the next job from inside this call, and
// that job must find job_ empty and have the last word on the controls.
void TForm1::jobfinished() {
    progresstimer_->stop();
    // Let go of the job here, deleted once its signal has been delivered.
    Job* job = job_.release();
    job->deleteLater();
    Progress->hide();
    CancelRun->hide();
    WarningStatus->show();
    for (QWidget* w : {static_cast<QWidget*>(Run), static_cast<QWidget*>(RecentFiles)}) w->setEnabled(true);
    ExportCsv->setEnabled(!reportpath_.empty());
    ExportChoices->setEnabled(!reportpath_.empty());

    const bool run = jobkind_ == JobKind::reading || jobkind_ == JobKind::run;
    // Both results are moved out of the members before tableread can run, since readtable and
    // startrun put new ones there for the next job.
    std::shared_ptr<RunOutput> output = std::move(runoutput_);
    std::shared_ptr<TableRead> read = std::move(read_);
    // Cleared before the switch, so that a message set by an outcome, or by a job started from
    // tableread, is not wiped.
    Notice->setText({});
    switch (job->outcome()) {
        case Job::Outcome::done:
            if (jobkind_ == JobKind::reading) {
                tableread(std::move(*read));
            } else if (run) {
                showrun(*output);
                // Only a run that succeeded enters the recent files.
                addrecentfile(jobpath_);
            } else {
                const QString what = jobkind_ == JobKind::summarizing ? "Summary table" : "CSV";
                Notice->setText(what + " written to " + QDir::toNativeSeparators(jobpath_));
                Notice->setToolTip(Notice->text());
            }
            break;
        case Job::Outcome::cancelled:
            Notice->setText(run ? "Run cancelled: the window shows what it showed before."
                                : "Export cancelled: no file written.");
            break;
        case Job::Outcome::failed:
        case Job::Outcome::running:
            // Before the box: a run that failed for want of memory gives it back.
            output.reset();
            read.reset();
            fail(job->failure());
            break;
    }
    // A spreadsheet read goes on to its run.
    if (!busy()) emit jobended();
}

// Called only for a run that finished, so a failed or cancelled one leaves the earlier report,
// records and export paths in place. It takes the contents out of output, which must not be used
// for them afterwards.
void TForm1::showrun(RunOutput& output) {
    Report->showreport(std::move(output.report));
    setWindowTitle("Melt - " + decoded(filenamepart(output.reportpath)));
    // The path, input and table settings change together with the records below, so that an export
    // names the run it really came from.
    reportpath_ = output.reportpath;
    runinput_ = std::move(output.input);
    runtable_ = std::move(output.table);
    WarningStatus->setText(warningcount(output.warningcount));
    WarningStatus->setToolTip(output.warningcount == 0 ? QString() : "Show the input warnings");
    WarningStatus->setCursor(output.warningcount == 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    Results->setrun(std::move(output.records), std::move(output.warnings), output.warningcount,
                    QString::fromUtf8(output.mapping.c_str()));
    // jobfinished set these from the earlier reportpath_, which was still empty if this is the
    // first successful run.
    ExportCsv->setEnabled(true);
    ExportChoices->setEnabled(true);
    revealresults();
}

// The reporter's answer decides: true leaves the window usable, false ends the program with exit
// code 1.
void TForm1::fail(const QString& message) {
    if (!reporterror_(message)) QCoreApplication::exit(1);
}
