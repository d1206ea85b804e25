#pragma once
// Rows of cells held in memory, as a data frame gives them, read as a file's
// rows are.
#include <deque>
#include <string>
#include <vector>

#include "table/table.h"

class HeldRows : public TableRows {
public:
    // Adds row `number` of cells, column 1 first. Empty cells are left out,
    // and a row of none is no row, as in a file.
    void add(long number, std::vector<std::string> cells);

    bool next(TableRow& row) override;
    void rewind() override { at_ = 0; }
    double fractionread() const override;

private:
    std::vector<TableRow> rows_;
    std::deque<std::string> texts_;  // the cells' texts; a deque's elements never move
    std::size_t at_ = 0;
};
