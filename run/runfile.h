#pragma once
// One run: a composition file in, its report out, record by record.
#include <istream>
#include <ostream>
#include <string>

#include "model/modelstate/modelstate.h"
#include "run/runobserver.h"

// The Fe3+/FeTot ratios of every record's table, in print order.
inline constexpr double tableratios[] = {0.005, 0.01, 0.02, 0.03, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 0.8};

// Reads the composition file `in` from its names line to the end marker and
// writes every record's block and table to the report `out`, which already
// holds the header. The names are those of the two files in messages. Raises a
// RunError on input that does not fit the layout or a report that cannot be
// written. An observer, when given, hears of the input's oddities and sees the
// state after every calculation.
void runfile(ModelState& s, std::istream& in, const std::string& inname, std::ostream& out,
             const std::string& outname, RunObserver* observer = nullptr);
