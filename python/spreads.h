#pragma once
// Each melt of a frame drawn within its uncertainties, as the batch command's
// Monte Carlo run draws the records of a file: the same seed and record
// numbers, the same bits.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "meltcolumns.h"
#include "model/montecarlo.h"

// The melts of `frame` as drawn: melt i numbered record first + i, with the
// uncertainties of its rows of `sd` and `rsd` (deviationcolumns.h).
std::vector<quorvex::Melt> drawnmelts(const pybind11::tuple& frame, const Numbers& sd, const Numbers& rsd, long first);

// The spreads of each melt, melt i drawn as record first + i within the
// uncertainties of its rows of `sd` and `rsd` (deviationcolumns.h) and, for
// what it gives none of, those of `settings`, each model's log fO2 within its
// own error: "names" and "numbers" (the export's spread columns with the
// nominal values before them; a target's quantities only with a target),
// "diagnostics" (per melt, with any sign of an ill-conditioned answer). With
// `withdraws`, "draws" too: the numbers of every draw, melt after melt, each
// quantity from the inputs alone and as <name>_total with the models' error.
pybind11::dict spreadresults(const pybind11::tuple& frame, const Numbers& sd, const Numbers& rsd, long first,
                             const quorvex::MonteCarlo& settings, const std::optional<std::string>& target,
                             bool withdraws, int jobs);
