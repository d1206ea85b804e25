#pragma once
// The paper's table of the melts of a frame, one row per melt, written by the
// batch command's --summary code (run/summarytable.h): the CSV's bytes, which
// the Python side reads into a frame.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "meltcolumns.h"
#include "model/montecarlo.h"

// Melt i is record first + i of `source` (the file column; empty for none),
// drawn with `settings` and the uncertainties of its rows of `sd` and `rsd`
// when they are given, solved for `target` when one is given, its numbers
// rounded to `digits` decimals when given.
pybind11::bytes summarytable(const pybind11::tuple& frame, const Numbers& sd, const Numbers& rsd, long first,
                             const std::optional<quorvex::MonteCarlo>& settings,
                             const std::optional<std::string>& target, std::optional<int> digits,
                             const std::string& source, int jobs);
