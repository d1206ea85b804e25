#pragma once
// The first pass over a spreadsheet: its header row, and which columns hold
// what below it, without keeping the cells.
#include <string>
#include <vector>

#include "table/table.h"

struct TableScan {
    bool empty = true;                // no row holds anything
    std::vector<std::string> header;  // the first row's texts, column 1 first, up to its last non-empty cell
    std::vector<TableFault> headerfaults;
    long datarows = 0;                // rows after the header
    std::size_t width = 0;            // cells of the widest row, at most lastcolumn
    bool decimalcomma = false;
    // Per column (from 0) over the rows after the header: whether one holds a
    // value (a number or text, not a missing-value mark such as n.d.; a cell
    // that cannot be read, as a formula without its saved value, is no empty
    // cell either), text other than a number or such a mark, and anything at all.
    std::vector<char> filled, text, anything;
};

// Reads every row of `rows` from the first, once. Time is linear in the cells.
TableScan scanrows(TableRows& rows);
