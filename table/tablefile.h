#pragma once
// Spreadsheet files by their extension: .csv, .tsv and .xlsx.
#include <atomic>
#include <memory>
#include <string>

#include "table/table.h"

// Whether the file is read as a spreadsheet rather than a composition file.
bool istablefile(const std::string& path);

// Opens the spreadsheet at path to read its rows: .xlsx as a workbook (the
// first sheet, or the one named `sheet`), anything else as CSV or TSV. Raises
// a FileError for a file that cannot be read and a TableError for one that is
// no table; a sheet name given for a CSV or TSV file is refused as well.
// Reading stops soon after *cancel is set, here and in the rows' reading.
std::unique_ptr<TableRows> opentable(const std::string& path, const std::string& sheet = {},
                                     const std::atomic<bool>* cancel = nullptr);
