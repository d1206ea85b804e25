#pragma once
// What a spreadsheet leaves out and a run needs: pressure, temperature, and
// the Fe3+/FeTot that divides total iron, for the rows that give none.
#include <QString>
#include <QWidget>
#include <optional>

#include "table/headers.h"
#include "table/tablerecords.h"

struct MissingConditions {
    bool pressure = false, temperature = false, ratio = false;
    bool any() const { return pressure || temperature || ratio; }
};

// What the spreadsheet's header gives no column for (or a column empty in
// every row).
MissingConditions missingconditions(const HeaderMap& map);

// A small modal dialog asking for the missing values; nothing when cancelled.
std::optional<TableOptions> askconditions(QWidget* parent, const QString& file, const MissingConditions& missing);
