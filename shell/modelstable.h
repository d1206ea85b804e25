#pragma once
// The selected record by the thermodynamic model and by each empirical redox
// model: log fO2 at the record's own Fe3+/FeTot and, once a target is solved,
// the Fe3+/FeTot at which each meets it. A second opinion on the answer. When
// the run's records carry a measured log fO2, each model's residual against
// it (model/residuals.h) for the record and over the run.
#include <QTableWidget>

#include "model/targetsolver.h"
#include "shell/recordtable.h"

class ModelsTable : public QTableWidget {
    Q_OBJECT

public:
    explicit ModelsTable(QWidget* parent = nullptr);

    // The record, or an empty table for none; the target column only with a solution.
    void showrecord(const RecordSummary* record, const quorvex::Target& target, const quorvex::TargetSolution* solution);
    // The residuals over the run's records, by model; the residual columns only when some were measured.
    void setrun(const RunRecords& records);
};
