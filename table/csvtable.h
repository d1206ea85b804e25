#pragma once
// Comma-, semicolon- and tab-separated tables as spreadsheets export them.
#include <string_view>

#include "table/table.h"

// Reads the rows of a CSV or TSV text. UTF-8 with or without a byte order
// mark; lines end at LF, CR LF or a lone CR. The separator is whichever of tab,
// semicolon and comma the first line holds most of outside quotes; in a
// semicolon file a decimal comma is a decimal point (Table::decimalcomma).
// Quoting follows RFC 4180: a cell that starts with '"' runs to the next lone
// '"' and may hold separators and line ends; "" inside it is one '"'. Rows are
// numbered by record, so a line end inside quotes does not count. A row with a
// non-empty cell beyond column XFD keeps its first 16,384 cells and a fault.
// Raises a TableError for a quoted cell that is never closed, and for a header
// row wider than that.
Table readcsv(std::string_view text);
