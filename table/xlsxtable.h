#pragma once
// Worksheets of xlsx workbooks (Office Open XML), read from the zip archive's
// XML parts.
#include <string>
#include <string_view>
#include <vector>

#include "table/table.h"

// Reads the rows of one worksheet of the workbook held in `bytes`: the first
// sheet in tab order, or the one named `sheet`. Cells give their text as the
// CSV reader would: strings, shared or inline, with rich text runs joined;
// numbers as the decimal text the file stores, which reads as the stored
// double; booleans as TRUE and FALSE; error values by their code (#DIV/0!);
// formulas by the value cached when the file was last saved. Cells are placed
// by their references (C5 is column 3 of row 5); missing cells are empty.
// A row whose number is none or not after the one before, a cell reference that
// is malformed, in another row, given twice or out of order, and a formula
// without its saved value give the row a fault naming the cell; the rows after
// it are read. Shared strings are held once however many cells give them.
// Raises a TableError for bytes that are no workbook or a sheet it lacks, and
// for a sheet whose rows would take more memory than a fixed allowance plus 32
// times the bytes of the parts read, texts counted once per cell.
Table readxlsx(std::string_view bytes, const std::string& sheet = {});

// The names of the workbook's sheets in tab order. Raises a TableError for
// bytes that are no workbook.
std::vector<std::string> sheetnamesin(std::string_view bytes);
