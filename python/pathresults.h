#pragma once
// The melts of a frame carried along a path of pressures and temperatures, as
// the batch command's path spreadsheet gives them.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>

#include "meltcolumns.h"

// The points are P (kbar) and T (°C), one of each per point; `mode` is
// "closed" or "buffered", which holds `target` ("qfm+0.5", ...). "names"
// (the path spreadsheet's header), "numbers" (by name), "melt" (the position
// of each row's melt), "mode", "target" and "diagnostics" (per row).
pybind11::dict pathresults(const pybind11::tuple& frame, const Numbers& P, const Numbers& T, const std::string& mode,
                           const std::optional<std::string>& target, int jobs);
