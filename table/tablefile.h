#pragma once
// Spreadsheet files by their extension: .csv, .tsv and .xlsx.
#include <string>

#include "table/table.h"

// Whether the file is read as a spreadsheet rather than a composition file.
bool istablefile(const std::string& path);

// The bytes of the file at path; raises a FileError for a file that cannot be read.
std::string readfilebytes(const std::string& path);

// Reads the spreadsheet at path: .xlsx as a workbook (the first sheet, or the
// one named `sheet`), anything else as CSV or TSV. Raises a FileError for a file
// that cannot be read and a TableError for one that is no table; a sheet name
// given for a CSV or TSV file is refused as well.
Table readtablefile(const std::string& path, const std::string& sheet = {});
