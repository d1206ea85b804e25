#pragma once
// Where log fO2 stops increasing with Fe3+/FeTot, over turnpoints evenly
// spaced ratios from turnslowest to turnshighest, as a scan of the model's log
// fO2 at every one of them finds it, at a fraction of the scan's cost.
#include <vector>

#include <array>

#include "model/diagnostics.h"
#include "model/evaluate.h"

namespace quorvex {

inline constexpr int turnpoints = 1000;

// The ratios judged: turnslowest + i (turnshighest - turnslowest) / (turnpoints - 1).
const std::vector<double>& turnratios();

// turns(turnratios(), logfo2curve(melt, turnratios())), the same list.
//
// Between two ratios log fO2 moves by its slope at fixed speciation times the
// step, plus its sensitivity to the ctL proportion times how far that moved;
// the speciation search leaves ctL on a grid of cells 2.44e-5 wide, within
// half a cell of the root. At a few ratios (anchors) the model's own
// calculation gives both, by differences over a cell and over a quarter step,
// and where at two anchors the slope is of one sign, within a factor 2, and
// four times beyond what the ctL cells can take away at every step, every
// step between them goes that way. Elsewhere anchors are added midway, and
// steps between anchors at most eight apart are judged on the exact values.
// A record whose log fO2 is not a number somewhere is scanned in full.
std::vector<Turn> curveturns(const Melt& melt, const std::array<Result, tablerows>& table);

}  // namespace quorvex
