#pragma once
// The window's question for what a spreadsheet leaves out and a run needs.
#include <QString>
#include <QWidget>
#include <optional>

#include "table/missingconditions.h"
#include "table/tablerecords.h"

// A small modal dialog asking for the missing values; nothing when cancelled.
std::optional<TableOptions> askconditions(QWidget* parent, const QString& file, const MissingConditions& missing);
