#pragma once
// Which worksheet of a workbook to run, when it holds more than one: each
// sheet by its name and its first row, the choice kept for the file.
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "table/xlsxsheets.h"

// The sheet chosen for this workbook last time; empty for none.
QString rememberedsheet(const QString& file);
void remembersheet(const QString& file, const QString& sheet);

// The sheet offered first: the one remembered, when the workbook still has
// it, else the first whose first row names an oxide or total iron, else the first.
int offeredsheet(const std::vector<SheetPreview>& sheets, const QString& remembered);

// "Data — Sample, SiO2, TiO2, …": a sheet as the list shows it.
QString sheetline(const SheetPreview& sheet);

// A small modal dialog listing the sheets, `offered` selected; the name of the
// one chosen, nothing when cancelled.
std::optional<QString> asksheet(QWidget* parent, const QString& file, const std::vector<SheetPreview>& sheets, int offered);
