#pragma once
// A frame's iron: FeO and Fe2O3 as analysed, or total iron and a ratio that a
// user set beside them, as read gives them (Fe3_FeTot, FeOT_wtpct).
#include <pybind11/pybind11.h>

#include "meltcolumns.h"

// How a row's iron was taken.
enum class IronTaken : int {
    analysed = 0,      // FeO and Fe2O3 as they are (the ratio and total agree, or are not given)
    ratioset = 1,      // the analysis's total iron split at the row's own ratio
    totalset = 2,      // the row's total iron split at the analysis's ratio, or at its own ratio without FeO, Fe2O3
    conflict = 3,      // ratio and total both differ from the analysis's: which to believe is unknown
    noratio = 4,       // total iron without FeO, Fe2O3 or a ratio to split it
};

// `wt` (n by 12, the oxides as read) with each row's FeO and Fe2O3 as the
// row's iron gives them, and the way each was taken (IronTaken). `ratio`
// (Fe3+/FeTot, 0 to 1) and `total` (wt % as FeO) are NaN where not given. A
// ratio or total differs when it is more than 1e-9 (the total relative to
// itself) from the melt's own ratio or total iron, as makemelt and feototof
// give them, so that the columns read gives leave the analysis as it is.
pybind11::tuple ironcolumns(const Numbers& wt, const Numbers& ratio, const Numbers& total);
