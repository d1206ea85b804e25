#pragma once
// What a run works out for one record besides its report block: its results,
// the target's solution, the spreads of its draws and its path, each when the
// settings ask for it. The batch command's run and the window's summary table
// take them from here, so that both give the same numbers.
#include <optional>
#include <vector>

#include "model/montecarlo.h"
#include "model/path.h"
#include "model/targetsolver.h"
#include "run/runfile.h"

struct RecordRun {
    quorvex::RecordResults results;
    std::optional<quorvex::TargetSolution> target;
    std::optional<quorvex::Spreads> spreads;
    std::vector<quorvex::PathStep> path;
};

// Draws whose log fO2 is ill-conditioned add a diagnostic to the results.
// With settings.cancel set while the record is drawn, the spreads are cut
// short: the caller checks the flag.
RecordRun runrecord(const quorvex::Melt& melt, const RunSettings& settings);
