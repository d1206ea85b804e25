#pragma once
// Where log fO2 stops increasing with Fe3+/FeTot, over turnpoints evenly
// spaced ratios from turnslowest to turnshighest, as a scan of the model's log
// fO2 at every one of them finds it, at a fraction of the scan's cost.
#include <array>
#include <vector>

#include "model/diagnostics.h"
#include "model/evaluate.h"

namespace quorvex {

inline constexpr int turnpoints = 1000;

// The ratios judged: turnslowest + i (turnshighest - turnslowest) / (turnpoints - 1).
const std::vector<double>& turnratios();

// turns(turnratios(), logfo2curve(melt, turnratios())), the same list, from
// the record's table (evaluate at each of tableratios) and a few more
// evaluations.
//
// Between two ratios log fO2 moves by its slope at fixed speciation times the
// step, plus its sensitivity to the ctL proportion times how far that moved;
// the speciation search leaves ctL on a grid of cells 2.44e-5 wide, within
// half a cell of its root. At the table's ratios (anchors) the model in
// double precision gives both. Where at two anchors the slope is of one sign,
// within a factor 10, agrees with the exact values between them and is four
// times beyond what the moving ctL can take away at any step, every step
// between them goes that way. ctL moves with one root where the residual
// changes sign once over the search's bracket; else, where the search's
// first halvings decide alike at both anchors (each residual they test of one
// sign, twice as far from 0 as it moves, and no floored activity switching
// between), it moves with the one root of the bracket they leave, or stays.
// Elsewhere an anchor is added midway, and steps within two ratios of
// undecided anchors are judged on exact values.
std::vector<Turn> curveturns(const Melt& melt, const std::array<Result, tablerows>& table);

}  // namespace quorvex
