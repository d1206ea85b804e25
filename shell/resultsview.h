#pragma once
// Beside the report after a run: its records in a table, one at a time in the
// plot of its log fO2 against Fe3+/FeTot with the buffers and curves chosen
// in its Buffers menu, the ratio that meets a target fO2, the record by the
// empirical models, and the run's input warnings. Nothing here touches the report.
// With draws chosen under Uncertainty, the selected record is drawn within its
// uncertainties off the window's thread, and its spreads shown when they come;
// so are the records in view in the table, for their ± log fO2.
// Rows selected together in the table (or all those in view) are plotted
// together, with the error bars of their draws.
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "model/targetsolver.h"
#include "run/inputwarnings.h"
#include "run/recordspread.h"
#include "run/runfile.h"
#include "shell/recordtable.h"

class FugacityPlot;
struct PlotChoices;
class ModelsTable;
class PathView;
class QChart;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class RecordBox;
class TargetPanel;

class ResultsView : public QWidget {
    Q_OBJECT

public:
    explicit ResultsView(QWidget* parent = nullptr);

    // Shows a finished run: its records, the first one selected, and its
    // warnings, of which `warningcount` were heard, beneath what a
    // spreadsheet's header was taken to mean (`mapping`; empty for a
    // composition file). A target already solved is solved again for the new record.
    void setrun(RunRecords records, std::vector<InputWarning> warnings, std::size_t warningcount,
                const QString& mapping = {});
    const RunRecords& records() const { return records_; }
    const std::vector<InputWarning>& warnings() const { return warnings_; }
    int currentrecord() const { return current_; }
    // The records plotted together, in the table's order; empty while one record is plotted.
    const std::vector<int>& together() const { return together_; }
    // Most records plotted together: past this many, a plot is no longer read.
    static constexpr std::size_t mosttogether = 12;
    FugacityPlot* plot() const { return plot_; }
    PathView* pathview() const { return pathview_; }
    // The chart in front, which Save plot saves: the path's on the Path page, else the plot's.
    QChart* shownchart() const;
    RecordTable* table() const { return table_; }
    QMenu* buffermenu() const { return buffermenu_; }

    // The draws made of the selected record; no draws, none made. The
    // spreads drawn so far are forgotten and the selected record drawn again.
    void setmontecarlo(const quorvex::MonteCarlo& settings);
    const quorvex::MonteCarlo& montecarlo() const { return montecarlo_; }
    // The selected record's spreads once drawn, under the settings and target shown.
    const RecordSpread* spread() const { return spread_ ? &*spread_ : nullptr; }

    // Brings the warnings list to the front.
    void showwarnings();
    // The results table, and the selected record's table, to the clipboard as tab-separated text.
    void copytable();
    void copyrecordtable();
    // The methods paragraph of the run as the window has it, as quorvex-batch --methods prints it.
    void copymethods();

    // The run as the batch command would be asked for it: the target once
    // solved, the draws chosen under Uncertainty, the path the Path page
    // last drew. The conditions a spreadsheet lacked are the window's to add.
    RunSettings runsettings() const;
    // The empirical models are part of the run when their curves are shown.
    bool modelsshown() const;

    // Plots together the records in view in the table (at most mosttogether), selecting their rows.
    void plotinview();

    // Keeps the results table's column widths for the next session.
    void keeplayout() const;

    // One line per warning, as the list shows it.
    static QString warningtext(const InputWarning& w);

signals:
    // The user chose a record, in the selector or the table.
    void recordchosen(int record);
    void saveplotrequested();

public slots:
    void solve();

private:
    void choose(int record);
    void selectrecord(int record);
    void showrecord();
    void choosebuffers();
    void showfrost(const PlotChoices& chosen);
    void chooseuncertainty();
    void drawspread();
    // A record whose nominal log fO2 lies outside its own draws is added to the warnings, once.
    void warnspread(int record);
    void sizecolumns();
    void choosetogether();
    // Draws of `records` off the window's thread, with the target when one is
    // solved; `take` gets their spreads unless newer draws were asked for since.
    using SpreadsTaker = std::function<void(std::vector<std::pair<int, quorvex::Spreads>>)>;
    void drawrecords(std::vector<int> records, bool withtarget, SpreadsTaker take);
    void drawtogether();
    void drawinview();

    RunRecords records_;
    std::vector<InputWarning> warnings_;
    std::size_t warningcount_ = 0;
    std::set<int> spreadwarned_;  // records whose draws were found ill-conditioned
    int current_ = -1;
    bool solved_ = false;  // once asked, every record shown gets the target solved
    quorvex::Target target_;
    quorvex::TargetSolution solution_;
    quorvex::MonteCarlo montecarlo_;
    std::optional<RecordSpread> spread_;
    QList<int> columnwidths_;  // as the user left them; a new run's table keeps them
    int spreadgeneration_ = 0;  // only the latest draws are shown
    std::vector<int> together_;
    std::map<int, quorvex::Spreads> togetherspreads_;  // of the records plotted together, with the target
    std::set<int> inviewasked_;  // records in view whose draws are under way or done
    int recordsgeneration_ = 0;  // of drawrecords(): only the latest settings' draws are kept

    RecordBox* recordbox_;
    QPushButton* savebutton_;
    QPushButton* copybutton_;
    QPushButton* uncertaintybutton_;
    QTabWidget* tabs_;
    QToolButton* bufferbutton_;
    QToolButton* togetherbutton_;
    QMenu* buffermenu_;
    ModelsTable* modelstable_;
    PathView* pathview_;
    FugacityPlot* plot_;
    RecordTable* table_;
    QTableView* tableview_;
    QLabel* mapping_;  // above the warnings, which it is not one of
    QListWidget* warninglist_;
    TargetPanel* targetpanel_;
};
