#include "table/heldrows.h"

#include <utility>

void HeldRows::add(long number, std::vector<std::string> cells) {
    TableRow row{number, {}, {}};
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (cells[column].empty()) continue;
        texts_.push_back(std::move(cells[column]));
        row.cells.push_back({column, texts_.back()});
    }
    if (!row.cells.empty()) rows_.push_back(std::move(row));
}

bool HeldRows::next(TableRow& row) {
    checkcancel();
    if (at_ == rows_.size()) return false;
    row = rows_[at_++];
    return true;
}

double HeldRows::fractionread() const { return rows_.empty() ? 1.0 : static_cast<double>(at_) / static_cast<double>(rows_.size()); }
