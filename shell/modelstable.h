#pragma once
// The selected record by the thermodynamic model and by each empirical redox
// model: log fO2 at the record's own Fe3+/FeTot and, once a target is solved,
// the Fe3+/FeTot at which each meets it. A second opinion on the answer.
#include <QTableWidget>

#include "model/targetsolver.h"
#include "run/recordsummary.h"

class ModelsTable : public QTableWidget {
    Q_OBJECT

public:
    explicit ModelsTable(QWidget* parent = nullptr);

    // The record, or an empty table for none; the target column only with a solution.
    void showrecord(const RecordSummary* record, const quorvex::Target& target, const quorvex::TargetSolution* solution);
};
