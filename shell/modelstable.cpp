#include "shell/modelstable.h"

#include <QHeaderView>
#include <cmath>

#include "model/crosschecks.h"
#include "model/residuals.h"
#include "run/targettext.h"
#include "shell/typography.h"

namespace {

enum Column { modelcolumn, logfo2column, ratiocolumn, residualcolumn, runcolumn, columns };

// A value that is no number is shown as none: an empirical model has no
// "Nan" of the report's to stand for.
QString number(double v, int decimals) {
    return std::isfinite(v) ? trueminus(QString::number(v, 'f', decimals)) : QString::fromUtf8("—");
}

QString qtext(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QTableWidgetItem* cell(const QString& text, const QString& tip = {}) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setToolTip(tip);
    return item;
}

QTableWidgetItem* numbercell(const QString& text, const QString& tip = {}) {
    QTableWidgetItem* item = cell(text, tip);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

}  // namespace

ModelsTable::ModelsTable(QWidget* parent) : QTableWidget(parent) {
    setObjectName("ModelsTable");
    setAccessibleName("The record by the empirical models");
    const std::span<const quorvex::EmpiricalModel> models = quorvex::empiricalmodels();
    setRowCount(static_cast<int>(models.size()) + 1);
    setColumnCount(columns);
    setItem(0, modelcolumn, cell("Thermodynamic model", "The model the report is written with"));
    for (std::size_t i = 0; i < models.size(); ++i)
        setItem(static_cast<int>(i) + 1, modelcolumn,
                cell(qtext(models[i].display), qtext(models[i].display) + "; " + qtext(models[i].name) +
                                                   " in the spreadsheet; mole fractions of the anhydrous melt, all iron as FeO"));
    // The run's summary on two lines, so that the models' names keep their room.
    setHorizontalHeaderLabels({"Model", "log fO2", "Fe3+/FeTot", "Residual", QString::fromUtf8("Run: mean \u00b1 sd\nRMSE, count")});
    horizontalHeaderItem(logfo2column)->setToolTip("At the record's own Fe3+/FeTot");
    horizontalHeaderItem(ratiocolumn)->setToolTip("Where each model meets the target solved");
    horizontalHeaderItem(residualcolumn)->setToolTip("The model's log fO2 at the record's own Fe3+/FeTot minus the log fO2 measured with it");
    horizontalHeaderItem(runcolumn)->setToolTip("The residuals of every record with a measured log fO2: mean, sd, RMSE and count");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A model's name whole, on two lines where the column is narrow: four rows, measured at once.
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(modelcolumn, QHeaderView::Stretch);
    for (int c : {logfo2column, ratiocolumn, residualcolumn, runcolumn})
        horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    setrun({});
    showrecord(nullptr, {}, nullptr);
}

void ModelsTable::setrun(const RunRecords& records) {
    quorvex::ResidualTallies tallies;
    for (const RecordSummary& record : records) tallies.add(quorvex::residuals(record.melt, record.logfo2));
    const std::array<quorvex::ResidualStats, quorvex::comparedmodels> stats = tallies.stats();
    const bool measured = stats[0].n > 0;
    setColumnHidden(residualcolumn, !measured);
    setColumnHidden(runcolumn, !measured);
    for (std::size_t i = 0; i < stats.size(); ++i) {
        const quorvex::ResidualStats& s = stats[i];
        setItem(static_cast<int>(i), runcolumn,
                measured ? numbercell(QString::fromUtf8("%1 \u00b1 %2\nRMSE %3, n %4")
                                          .arg(number(s.mean, 2), number(s.sd, 2), number(s.rmse, 2))
                                          .arg(s.n))
                         : nullptr);
    }
}

void ModelsTable::showrecord(const RecordSummary* record, const quorvex::Target& target,
                             const quorvex::TargetSolution* solution) {
    const std::span<const quorvex::EmpiricalModel> models = quorvex::empiricalmodels();
    // The headers say where each column is read: they carry the ratio and the target.
    horizontalHeaderItem(logfo2column)
        ->setText(record ? QString("log fO2\nat %1").arg(number(record->melt.ownratio, 4)) : "log fO2");
    const bool solved = record && solution;
    setColumnHidden(ratiocolumn, !solved);
    if (solved) horizontalHeaderItem(ratiocolumn)->setText("Fe3+/FeTot\nat " + QString::fromStdString(describetarget(target)));

    if (!record) {
        for (int row = 0; row < rowCount(); ++row)
            for (int c : {logfo2column, ratiocolumn, residualcolumn}) setItem(row, c, nullptr);
        return;
    }
    const quorvex::Melt& melt = record->melt;
    const quorvex::PerModel residuals = quorvex::residuals(melt, record->logfo2);
    for (std::size_t i = 0; i < residuals.size(); ++i)
        setItem(static_cast<int>(i), residualcolumn, numbercell(number(residuals[i], 3)));
    setItem(0, logfo2column, numbercell(number(record->logfo2, 3)));
    for (std::size_t i = 0; i < models.size(); ++i)
        setItem(static_cast<int>(i) + 1, logfo2column, numbercell(number(models[i].logfo2(melt, melt.ownratio), 3)));
    if (!solved) return;

    // The model may meet a target at several ratios; a reason where it meets it at none.
    QStringList ratios;
    for (const quorvex::Result& r : solution->roots) ratios << number(r.ratio, 4);
    setItem(0, ratiocolumn, solution->found() ? numbercell(ratios.join(", "))
                                              : numbercell(QString::fromUtf8("—"), QString::fromStdString(targetmessage(target, *solution))));
    const double logfo2 = quorvex::targetlogfo2(melt, target);
    for (std::size_t i = 0; i < models.size(); ++i)
        setItem(static_cast<int>(i) + 1, ratiocolumn, numbercell(number(models[i].ratio(melt, logfo2), 4)));
}
