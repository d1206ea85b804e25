#pragma once
// The worksheets of an xlsx workbook, for a user to choose the one that holds
// the analyses: a README or notes sheet often comes first.
#include <string>
#include <vector>

#include "table/xlsxtable.h"  // SheetPreview, xlsxsheets

// The names of the workbook's sheets in tab order. Raises a FileError for a
// file that cannot be read and a TableError for one that is no workbook.
std::vector<std::string> xlsxsheetnames(const std::string& path);

// For a message about a workbook read at its first sheet: the sheets it holds
// and how to choose another ("; the workbook's sheets are 'README', 'Data':
// choose one with --sheet NAME"); empty for a file of fewer than two sheets
// or none that can be read as a workbook.
std::string sheetchoicenote(const std::string& path);
