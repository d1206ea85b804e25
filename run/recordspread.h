#pragma once
// How sure the selected record's answers are: its curve's p16–p84 band over a
// few ratios and the spreads of its results, from the same draws as the batch
// run makes. Worked out for one record at a time, when it is looked at, by the
// window and the page.
#include <optional>
#include <vector>

#include "model/montecarlo.h"

struct RecordSpread {
    std::vector<double> ratios, p16, p84;  // the band; ratios where a draw gave no finite value left out
    quorvex::Spreads spreads;
};

// Every `draw` of the melt evaluated at each of `ratios`, one drawn melt for
// all ratios of a draw; with a solution, the target's ratio too.
RecordSpread spreadrecord(const quorvex::Melt& melt, const quorvex::MonteCarlo& settings,
                          const std::vector<double>& ratios, const std::optional<quorvex::Target>& target,
                          const quorvex::TargetSolution& solution);

// The ratios a record's curve is drawn at: evenly spaced in log ratio, as log
// fO2 goes roughly with log Fe3+/Fe2+, from curvelow to curvehigh.
inline constexpr double curvelow = 0.005, curvehigh = 0.8;
inline constexpr int curvepoints = 200;
std::vector<double> plotratios();
// The band is drawn at this many of them: enough for a smooth band, each one
// more evaluation per draw.
inline constexpr std::size_t bandpoints = 25;

// Some of the ratios, evenly among them and with both ends: enough for a band.
std::vector<double> bandratios(const std::vector<double>& ratios, std::size_t count);
