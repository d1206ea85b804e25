#pragma once
// The model over the melts of a frame, as columns of numbers: every melt at
// its own ratio and at a list of ratios, at the ratio solved for a target
// fO2, and along a curve. The GIL is released while the model computes.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "meltcolumns.h"

// The export's columns (names, in order) and their numbers, one row per melt
// and ratio: its own, then each of `ratios` (the table's when not given).
pybind11::tuple computeresults(const pybind11::tuple& frame, const std::optional<Numbers>& ratios, int jobs);

// The ratio at which each melt meets `target` ("qfm+0.5", ...): one row per
// melt and root (one row with no numbers but the melt's own and a message
// when it has none). "names", "numbers", "melt" (the position of each row's
// melt), "message" (per row) and "target" (the target as it reads back).
pybind11::dict solveresults(const pybind11::tuple& frame, const std::string& target, int jobs);

// log fO2 of the one melt at each ratio.
Numbers curveresults(const pybind11::tuple& frame, const Numbers& ratios);

// Each model's residual against the measured log fO2 at each melt's own
// ratio: "names" (the models), "residuals" (n by models, NaN for a melt
// without a measurement) and "summary" (per model: n, mean, sd, rmse).
pybind11::dict residualresults(const pybind11::tuple& frame, int jobs);
