#pragma once
// The columns of the spreadsheet export, in its order and under its names,
// with how each number comes from a melt and its result: the frames hold the
// export's numbers, bit for bit.
#include <functional>
#include <string>
#include <vector>

#include "model/evaluate.h"
#include "model/targetsolver.h"

struct ExportColumn {
    std::string name;  // the export's header, which the frames keep
    // For a number: its value in the row of a melt at a result. Text columns
    // (the title, the kind of row) the Python side fills.
    std::function<double(const quorvex::Melt&, const quorvex::Result&)> value;
    bool ofmelt = false;  // a number of the melt itself, the same in each of its rows
    bool analysedonly = false;  // of the melt as analysed: on its own row alone, no number on the others
    // For a number of a target rather than of a result: on target rows alone.
    std::function<double(const quorvex::Melt&, const quorvex::Target&)> attarget = nullptr;
    bool text() const { return !value && !attarget; }
};

// The export's columns, read off the header it writes. Raises a
// std::logic_error when it writes a column the module does not know.
const std::vector<ExportColumn>& exportcolumns();
