#pragma once
// A composition file or spreadsheet as columns of melts, for a frame.
#include <pybind11/pybind11.h>

#include <string>

#include "run/tablesource.h"

// The file's melts: "title" (str), "P_kbar", "T_C" and "wt" (n by 12, the
// oxides as read), "Fe3_FeTot" (own ratio) and "FeOT_wtpct" (total iron as
// FeO, as read), "minor" (n by 2: P2O5 and NiO as read) and
// "logfO2_measured" (NaN for none), "sd" and "rsd" (n by deviationcount: the
// record's own uncertainties, absolute and relative); "warnings" as (line,
// title, message); "mapping", what a spreadsheet's header was taken to mean
// (empty for a composition file). Raises
// what the batch command's run raises.
// `settings` (the sheet, and P, T and the ratio for rows without them) apply
// to a spreadsheet alone, as in the batch command.
pybind11::dict readmelts(const std::string& path, const TableSettings& settings);
