#include "shell/resultsview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

#include "model/diagnostics.h"
#include "run/methodstext.h"
#include "shell/fugacityplot.h"
#include "shell/modelstable.h"
#include "shell/pathview.h"
#include "shell/plotlines.h"
#include "shell/recordbox.h"
#include "shell/settings.h"
#include "shell/targetpanel.h"
#include "shell/tsv.h"
#include "shell/uncertaintydialog.h"

namespace {

enum Tab { plottab, tabletab, modelstab, warningtab, pathtab };

// A record's ± in the table: half the p16–p84 width of its log fO2.
// Half the p16–p84 width of log fO2, from the inputs alone and with the model's own error.
std::pair<double, double> halfwidths(const quorvex::Spreads& spreads) {
    const quorvex::Spread &inputs = spreads.inputs[quorvex::drawnquantity::logfo2],
                          &total = spreads.total[quorvex::drawnquantity::logfo2];
    return {(inputs.p84 - inputs.p16) / 2, (total.p84 - total.p16) / 2};
}

}  // namespace

QString ResultsView::warningtext(const InputWarning& w) {
    QString text = QString("line %1").arg(w.line);
    if (!w.title.empty()) text += " (" + QString::fromStdString(w.title) + ")";
    return text + ": " + QString::fromStdString(w.message);
}

ResultsView::ResultsView(QWidget* parent) : QWidget(parent) {
    setObjectName("Results");

    recordbox_ = new RecordBox(records_);
    auto* recordlabel = new QLabel("&Record");
    recordlabel->setBuddy(recordbox_);

    savebutton_ = new QPushButton(QString::fromUtf8("Save plot…"));
    savebutton_->setObjectName("SavePlot");
    savebutton_->setToolTip("Save the plot as PNG, SVG or PDF (Ctrl+S)");
    savebutton_->setShortcut(QKeySequence("Ctrl+S"));
    copybutton_ = new QPushButton("Copy");
    copybutton_->setObjectName("Copy");
    copybutton_->setToolTip("Copy a table as tab-separated text, which a spreadsheet pastes as columns");
    auto* copymenu = new QMenu(copybutton_);
    copymenu->setObjectName("CopyMenu");
    QAction* copytableaction = copymenu->addAction("Results table (all records)", this, &ResultsView::copytable);
    copytableaction->setObjectName("CopyTable");
    QAction* copyrecordaction = copymenu->addAction("Record's table", this, &ResultsView::copyrecordtable);
    copyrecordaction->setObjectName("CopyRecordTable");
    copymenu->addSeparator();
    QAction* copymethodsaction = copymenu->addAction("Methods paragraph, with references", this, &ResultsView::copymethods);
    copymethodsaction->setObjectName("CopyMethods");
    copymethodsaction->setToolTip("What the run did, for a paper's methods section: the model, buffers, target, draws "
                                  "and path, each with its reference");
    copymenu->setToolTipsVisible(true);
    copybutton_->setMenu(copymenu);

    uncertaintybutton_ = new QPushButton(QString::fromUtf8("Uncertainty…"));
    uncertaintybutton_->setObjectName("Uncertainty");
    uncertaintybutton_->setToolTip("Draw the selected record within its uncertainties and show how sure its answers are");
    montecarlo_ = savedmontecarlo();

    auto* recordrow = new QHBoxLayout;
    recordrow->addWidget(recordlabel);
    recordrow->addWidget(recordbox_, 1);
    recordrow->addWidget(savebutton_);
    recordrow->addWidget(copybutton_);
    recordrow->addWidget(uncertaintybutton_);

    plot_ = new FugacityPlot;

    table_ = new RecordTable(records_, this);
    tableview_ = new QTableView;
    tableview_->setObjectName("ResultsTable");
    tableview_->setModel(table_);
    tableview_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows selected together are plotted together.
    tableview_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableview_->setTextElideMode(Qt::ElideMiddle);
    tableview_->setWordWrap(false);
    tableview_->setAlternatingRowColors(true);
    tableview_->verticalHeader()->hide();
    // Rows of one height, none measured: a run may have a million of them.
    tableview_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tableview_->verticalHeader()->setDefaultSectionSize(tableview_->fontMetrics().height() + 4);
    tableview_->setAccessibleName("Results table");
    // Ctrl+C in the table copies it, as Copy's first entry does.
    auto* copyaction = new QAction("Copy the results table", tableview_);
    copyaction->setShortcut(QKeySequence::Copy);
    copyaction->setShortcutContext(Qt::WidgetShortcut);
    connect(copyaction, &QAction::triggered, this, &ResultsView::copytable);
    tableview_->addAction(copyaction);
    auto* inviewaction = new QAction("Plot the rows in view together", tableview_);
    connect(inviewaction, &QAction::triggered, this, &ResultsView::plotinview);
    tableview_->addAction(inviewaction);
    tableview_->setContextMenuPolicy(Qt::ActionsContextMenu);
    tableview_->horizontalHeader()->setSortIndicator(RecordTable::number, Qt::AscendingOrder);
    tableview_->setSortingEnabled(true);
    for (const QString& width : windowsettings().value("tableColumns").toString().split(',', Qt::SkipEmptyParts))
        columnwidths_ << width.toInt();
    sizecolumns();
    connect(tableview_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (columnwidths_.size() == RecordTable::columns && size > 0) columnwidths_[column] = size;
    });

    warninglist_ = new QListWidget;
    warninglist_->setObjectName("WarningList");
    warninglist_->setWordWrap(true);
    warninglist_->setAlternatingRowColors(true);
    warninglist_->setAccessibleName("Input warnings");

    tabs_ = new QTabWidget;
    tabs_->setObjectName("ResultsTabs");
    tabs_->setAccessibleName("Results");
    tabs_->setDocumentMode(true);
    tabs_->insertTab(plottab, plot_, "Plot");
    tabs_->insertTab(tabletab, tableview_, "Table");
    modelstable_ = new ModelsTable;
    tabs_->insertTab(modelstab, modelstable_, "Models");
    tabs_->setTabToolTip(modelstab, "The record by the empirical redox models beside the thermodynamic model");
    mapping_ = new QLabel;
    mapping_->setObjectName("MappingSummary");
    mapping_->setWordWrap(true);
    mapping_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mapping_->setToolTip("What the spreadsheet's header was taken to mean");
    mapping_->hide();
    auto* inputpage = new QWidget;
    auto* inputlayout = new QVBoxLayout(inputpage);
    inputlayout->setContentsMargins(0, 0, 0, 0);
    inputlayout->addWidget(mapping_);
    inputlayout->addWidget(warninglist_, 1);
    tabs_->insertTab(warningtab, inputpage, "Input warnings");
    pathview_ = new PathView;
    tabs_->insertTab(pathtab, pathview_, "Path");
    tabs_->setTabToolTip(pathtab, "The record carried along a path of pressures and temperatures");

    // What the plot draws beside the record's curve, as last chosen; in the
    // corner of the tabs, by the plot, and only while the plot is in front.
    bufferbutton_ = new QToolButton;
    bufferbutton_->setObjectName("Buffers");
    bufferbutton_->setText("Buffers");
    bufferbutton_->setToolTip("Buffer lines and the empirical models' curves on the plot");
    bufferbutton_->setPopupMode(QToolButton::InstantPopup);
    bufferbutton_->setAutoRaise(true);
    buffermenu_ = new QMenu(bufferbutton_);
    buffermenu_->setObjectName("BufferMenu");
    const PlotChoices chosen = savedplotchoices();
    bool ownlines = true;  // the model's own first, set apart from the named buffers
    for (const BufferLine& b : bufferlines()) {
        if (b.named && std::exchange(ownlines, false)) buffermenu_->addSeparator();
        QAction* action = buffermenu_->addAction(b.name);
        action->setData(b.key);
        action->setCheckable(true);
        action->setChecked(chosen.buffers.contains(b.key));
    }
    buffermenu_->addSeparator();
    QAction* curves = buffermenu_->addAction("Show empirical models");
    curves->setObjectName("ShowEmpiricalModels");
    curves->setCheckable(true);
    curves->setChecked(chosen.empirical);
    bufferbutton_->setMenu(buffermenu_);
    // Which records the plot draws: those selected in the table, or all in its view.
    togetherbutton_ = new QToolButton;
    togetherbutton_->setObjectName("Together");
    togetherbutton_->setText("Records");
    togetherbutton_->setToolTip("Plot several records together: select their rows in the table (Ctrl or Shift and "
                                "click), or take all the rows in view");
    togetherbutton_->setPopupMode(QToolButton::InstantPopup);
    togetherbutton_->setAutoRaise(true);
    auto* togethermenu = new QMenu(togetherbutton_);
    togethermenu->addAction("All the rows in view of the table", this, &ResultsView::plotinview)->setObjectName("PlotInView");
    togethermenu->addAction("The selected record alone", this, [this] {
        if (current_ >= 0)
            tableview_->selectionModel()->select(table_->index(table_->rowof(current_), 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    })->setObjectName("PlotAlone");
    togetherbutton_->setMenu(togethermenu);
    auto* corner = new QWidget;
    auto* cornerlayout = new QHBoxLayout(corner);
    cornerlayout->setContentsMargins(0, 0, 0, 0);
    cornerlayout->setSpacing(0);
    cornerlayout->addWidget(togetherbutton_);
    cornerlayout->addWidget(bufferbutton_);
    tabs_->setCornerWidget(corner, Qt::TopRightCorner);
    plot_->setshown(chosen);
    showfrost(chosen);

    targetpanel_ = new TargetPanel;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 2, 2);
    layout->setSpacing(3);
    layout->addLayout(recordrow);
    layout->addWidget(tabs_, 1);
    layout->addWidget(targetpanel_);

    setTabOrder(recordbox_, savebutton_);
    setTabOrder(savebutton_, copybutton_);
    setTabOrder(copybutton_, uncertaintybutton_);
    setTabOrder(uncertaintybutton_, tabs_);
    setTabOrder(tabs_, togetherbutton_);
    setTabOrder(togetherbutton_, bufferbutton_);
    setTabOrder(bufferbutton_, targetpanel_);

    connect(recordbox_, &QComboBox::currentIndexChanged, this, &ResultsView::choose);
    connect(tableview_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& row) {
        if (row.isValid()) choose(table_->recordat(row.row()));
    });
    connect(savebutton_, &QPushButton::clicked, this, &ResultsView::saveplotrequested);
    connect(uncertaintybutton_, &QPushButton::clicked, this, &ResultsView::chooseuncertainty);
    connect(targetpanel_, &TargetPanel::solverequested, this, &ResultsView::solve);
    connect(buffermenu_, &QMenu::triggered, this, &ResultsView::choosebuffers);
    connect(tabs_, &QTabWidget::currentChanged, this, [this, corner](int tab) {
        corner->setVisible(tab == plottab);
        drawinview();
    });
    connect(tableview_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultsView::choosetogether);
    connect(tableview_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ResultsView::drawinview);
    connect(table_, &QAbstractItemModel::layoutChanged, this, &ResultsView::drawinview);
}

void ResultsView::setrun(RunRecords records, std::vector<InputWarning> warnings, std::size_t warningcount,
                         const QString& mapping) {
    records_ = std::move(records);
    warnings_ = std::move(warnings);
    mapping_->setText(mapping.isEmpty() ? QString() : "Read as: " + mapping);
    mapping_->setVisible(!mapping.isEmpty());

    warninglist_->clear();
    for (const InputWarning& w : warnings_) warninglist_->addItem(warningtext(w));
    if (warningcount > warnings_.size())
        warninglist_->addItem(QString::fromUtf8("… and %1 more, not listed").arg(warningcount - warnings_.size()));
    // The plot again after the last run's warnings; the table stays if it was in front.
    if (tabs_->currentIndex() == warningtab) tabs_->setCurrentIndex(plottab);
    warningcount_ = warningcount;
    spreadwarned_.clear();
    tabs_->setTabText(warningtab, QString("Input warnings (%1)").arg(warningcount));
    tabs_->setTabEnabled(warningtab, warningcount > 0 || !mapping.isEmpty());

    current_ = -1;
    together_.clear();
    togetherspreads_.clear();
    inviewasked_.clear();
    ++recordsgeneration_;
    {
        const QSignalBlocker block(recordbox_);
        recordbox_->reload();
    }
    {
        const QSignalBlocker block(tableview_->selectionModel());
        table_->reload();
        sizecolumns();
        // Sorted as the user left it.
        const QHeaderView* header = tableview_->horizontalHeader();
        table_->sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
    }
    modelstable_->setrun(records_);
    targetpanel_->setsolvable(!records_.empty());
    savebutton_->setEnabled(!records_.empty());
    copybutton_->setEnabled(!records_.empty());
    selectrecord(records_.empty() ? -1 : 0);
    QTimer::singleShot(0, this, &ResultsView::drawinview);
}

// Columns as the user left them; at first wide enough for their values and
// their whole title beside the sort arrow, a record's title for some 12
// letters (a longer one is elided in its middle, and whole in its tooltip):
// ΔQFM in view beside the report in a window 1314 pixels wide.
void ResultsView::sizecolumns() {
    if (columnwidths_.size() != RecordTable::columns) {
        const QFontMetrics metrics = tableview_->fontMetrics();
        const QHeaderView* header = tableview_->horizontalHeader();
        columnwidths_.clear();
        for (int c = 0; c < RecordTable::columns; ++c) {
            const int widest = c == RecordTable::title ? metrics.averageCharWidth() * 12 : metrics.horizontalAdvance("-00.000");
            columnwidths_ << std::max(header->sectionSizeHint(c), widest + 12);
        }
    }
    for (int c = 0; c < RecordTable::columns; ++c) tableview_->setColumnWidth(c, columnwidths_[c]);
}

void ResultsView::keeplayout() const {
    QStringList widths;
    for (int width : columnwidths_) widths << QString::number(width);
    windowsettings().setValue("tableColumns", widths.join(','));
}

QChart* ResultsView::shownchart() const {
    return tabs_->currentIndex() == pathtab ? pathview_->chart() : plot_->chart();
}

void ResultsView::showwarnings() {
    if (tabs_->isTabEnabled(warningtab)) tabs_->setCurrentIndex(warningtab);
}

void ResultsView::copytable() { QApplication::clipboard()->setText(table_->tsv()); }

void ResultsView::copyrecordtable() {
    if (current_ >= 0) QApplication::clipboard()->setText(recordtabletsv(records_[static_cast<std::size_t>(current_)].melt));
}

void ResultsView::copymethods() {
    QApplication::clipboard()->setText(QString::fromStdString(methodstext(runsettings(), modelsshown())));
}

RunSettings ResultsView::runsettings() const {
    RunSettings settings;
    if (solved_) settings.target = target_;
    if (montecarlo_.draws > 0) settings.montecarlo = montecarlo_;
    settings.path = pathview_->drawnpath();
    return settings;
}

bool ResultsView::modelsshown() const { return buffermenu_->findChild<QAction*>("ShowEmpiricalModels")->isChecked(); }

// A record the user picked: shown here, and told to the window.
void ResultsView::choose(int record) {
    if (record < 0) return;
    if (record != current_) selectrecord(record);
    emit recordchosen(record);
}

void ResultsView::selectrecord(int record) {
    current_ = record;
    if (record != recordbox_->currentIndex()) {
        const QSignalBlocker block(recordbox_);
        recordbox_->setCurrentIndex(record);
    }
    if (record >= 0) {
        const QModelIndex row = table_->index(table_->rowof(record), 0);
        if (tableview_->currentIndex().row() != row.row()) {
            const QSignalBlocker block(tableview_->selectionModel());
            tableview_->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            tableview_->scrollTo(row);
            tableview_->viewport()->update();
            together_.clear();  // its row alone is selected now
        }
    }
    const quorvex::Melt* melt = record >= 0 ? &records_[static_cast<std::size_t>(record)].melt : nullptr;
    if (solved_ && melt) solution_ = quorvex::solvetarget(*melt, target_);
    drawspread();
    showrecord();
}

void ResultsView::solve() {
    if (current_ < 0) return;
    target_ = targetpanel_->entered();
    solved_ = true;
    togetherspreads_.clear();
    ++recordsgeneration_;
    drawtogether();
    solution_ = quorvex::solvetarget(records_[static_cast<std::size_t>(current_)].melt, target_);
    drawspread();
    showrecord();
}

void ResultsView::chooseuncertainty() {
    UncertaintyDialog dialog(montecarlo_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    savemontecarlo(dialog.chosen());
    setmontecarlo(dialog.chosen());
}

void ResultsView::setmontecarlo(const quorvex::MonteCarlo& settings) {
    montecarlo_ = settings;
    table_->forgetspreads();
    togetherspreads_.clear();
    inviewasked_.clear();
    ++recordsgeneration_;
    drawtogether();
    drawinview();
    drawspread();
    showrecord();
}

// The selected record's draws on the thread pool, with copies of all they
// need; what comes back after another record or target was chosen is dropped.
void ResultsView::drawspread() {
    spread_.reset();
    const int generation = ++spreadgeneration_;
    if (montecarlo_.draws <= 0 || current_ < 0) return;
    const int record = current_;
    auto* watcher = new QFutureWatcher<RecordSpread>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, record] {
        watcher->deleteLater();
        if (generation != spreadgeneration_) return;
        spread_ = watcher->result();
        table_->setspread(record, halfwidths(spread_->spreads));
        warnspread(record);
        showrecord();
    });
    const std::optional<quorvex::Target> target = solved_ ? std::optional(target_) : std::nullopt;
    watcher->setFuture(QtConcurrent::run([melt = records_[static_cast<std::size_t>(record)].melt, settings = montecarlo_,
                                          target, solution = solution_] {
        return spreadrecord(melt, settings, bandratios(FugacityPlot::curveratios(), bandpoints), target, solution);
    }));
}

void ResultsView::drawrecords(std::vector<int> records, bool withtarget, SpreadsTaker take) {
    if (montecarlo_.draws <= 0 || records.empty()) return;
    using Drawn = std::vector<std::pair<int, quorvex::Spreads>>;
    auto* watcher = new QFutureWatcher<Drawn>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation = recordsgeneration_, take] {
        watcher->deleteLater();
        if (generation == recordsgeneration_) take(watcher->result());
    });
    std::vector<quorvex::Melt> melts;
    for (int r : records) melts.push_back(records_[static_cast<std::size_t>(r)].melt);
    const std::optional<quorvex::Target> target = withtarget && solved_ ? std::optional(target_) : std::nullopt;
    watcher->setFuture(QtConcurrent::run([records = std::move(records), melts = std::move(melts), settings = montecarlo_, target] {
        Drawn drawn;
        for (std::size_t i = 0; i < melts.size(); ++i) {
            const quorvex::Melt& melt = melts[i];
            const quorvex::TargetSolution solution = target ? quorvex::solvetarget(melt, *target) : quorvex::TargetSolution{};
            const bool solved = target && solution.found();
            drawn.emplace_back(records[i], quorvex::montecarlo(melt, quorvex::evaluate(melt, melt.ownratio), settings,
                                                               solved ? &*target : nullptr, solved ? &solution : nullptr));
        }
        return drawn;
    }));
}

void ResultsView::drawtogether() {
    std::vector<int> missing;
    for (int r : together_)
        if (!togetherspreads_.contains(r)) missing.push_back(r);
    drawrecords(missing, true, [this](std::vector<std::pair<int, quorvex::Spreads>> drawn) {
        for (auto& [record, spreads] : drawn) {
            table_->setspread(record, halfwidths(spreads));
            togetherspreads_[record] = std::move(spreads);
        }
        showrecord();
    });
}

// The records in view in the table, drawn for their ± once each under the same settings.
void ResultsView::drawinview() {
    if (montecarlo_.draws <= 0 || table_->rowCount() == 0) return;
    const int first = std::max(0, tableview_->rowAt(0));
    int last = tableview_->rowAt(tableview_->viewport()->height() - 1);
    if (last < 0) last = std::min(table_->rowCount(), first + 50) - 1;
    std::vector<int> wanted;
    for (int row = first; row <= last; ++row)
        if (const int record = table_->recordat(row); inviewasked_.insert(record).second) wanted.push_back(record);
    drawrecords(wanted, false, [this](const std::vector<std::pair<int, quorvex::Spreads>>& drawn) {
        for (const auto& [record, spreads] : drawn) table_->setspread(record, halfwidths(spreads));
    });
}

void ResultsView::choosetogether() {
    // Rows of the selection, whichever of their columns it holds: hidden ones are left out of a click's.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : tableview_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() > mosttogether) rows.resize(mosttogether);
    std::vector<int> records;
    for (int row : rows) records.push_back(table_->recordat(row));
    if (records.size() < 2) records.clear();
    if (records == together_) return;
    together_ = std::move(records);
    drawtogether();
    showrecord();
}

void ResultsView::plotinview() {
    if (table_->rowCount() == 0) return;
    const int first = std::max(0, tableview_->rowAt(0));
    int last = tableview_->rowAt(tableview_->viewport()->height() - 1);
    if (last < 0) last = table_->rowCount() - 1;
    last = std::min(last, first + static_cast<int>(mosttogether) - 1);
    tableview_->selectionModel()->select(QItemSelection(table_->index(first, 0), table_->index(last, RecordTable::columns - 1)),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tabs_->setCurrentIndex(plottab);
}

void ResultsView::warnspread(int record) {
    const std::string shaky = quorvex::illconditioned(spread_->spreads.inputs[quorvex::drawnquantity::logfo2]);
    if (shaky.empty() || !spreadwarned_.insert(record).second) return;
    const quorvex::Melt& melt = records_[static_cast<std::size_t>(record)].melt;
    warnings_.push_back({melt.origin.line, melt.title, shaky});
    warninglist_->addItem(warningtext(warnings_.back()));
    ++warningcount_;
    tabs_->setTabText(warningtab, QString("Input warnings (%1)").arg(warningcount_));
    tabs_->setTabEnabled(warningtab, true);
}

// The menu's checks are the choice: drawn at once, and kept for the next session.
void ResultsView::choosebuffers() {
    PlotChoices chosen;
    chosen.buffers.clear();
    for (QAction* action : buffermenu_->actions()) {
        if (action->data().isValid() && action->isChecked()) chosen.buffers << action->data().toString();
        if (action->objectName() == "ShowEmpiricalModels") chosen.empirical = action->isChecked();
    }
    saveplotchoices(chosen);
    plot_->setshown(chosen);
    showfrost(chosen);
    showrecord();
}

// The offset from Frost's QFM in the table with the empirical models or Frost's QFM line.
void ResultsView::showfrost(const PlotChoices& chosen) {
    const bool frost = chosen.empirical || chosen.buffers.contains("frostqfm");
    table_->showfrost(frost);
    tableview_->setColumnHidden(RecordTable::delfrostqfm, !frost);
}

void ResultsView::showrecord() {
    const bool shown = solved_ && current_ >= 0;
    const RecordSummary* record = current_ >= 0 ? &records_[static_cast<std::size_t>(current_)] : nullptr;
    const quorvex::Melt* melt = record ? &record->melt : nullptr;
    // Plot first: an answer coming into view lays the results out at once, the plot's note as drawn.
    if (together_.size() >= 2) {
        std::vector<PlotRecord> plotted;
        for (int r : together_) {
            PlotRecord p;
            p.melt = &records_[static_cast<std::size_t>(r)].melt;
            if (solved_) p.answers = quorvex::solvetarget(*p.melt, target_).roots;
            if (const auto s = togetherspreads_.find(r); s != togetherspreads_.end()) p.spreads = s->second;
            plotted.push_back(std::move(p));
        }
        plot_->drawseveral(plotted, target_);
    } else {
        plot_->draw(melt, shown ? std::span<const quorvex::Result>(solution_.roots) : std::span<const quorvex::Result>(),
                    target_);
        if (spread_) plot_->setband(spread_->ratios, spread_->p16, spread_->p84);
    }
    modelstable_->showrecord(record, target_, shown ? &solution_ : nullptr);
    pathview_->showmelt(melt);
    if (!shown)
        targetpanel_->showprompt(current_ >= 0 ? "Choose a target and press Solve." : "No records in this run.");
    else
        targetpanel_->showanswer(solution_, target_, spread_ ? &spread_->spreads : nullptr);
}
