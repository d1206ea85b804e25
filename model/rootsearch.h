#pragma once
// Every root of a function of the Fe3+/FeTot ratio in a bracket, not only the
// first: a melt outside the compositions the model suits can meet a target at
// several ratios.
#include <functional>
#include <vector>

namespace quorvex {

// `points` ratios from lo to hi (both included), evenly spaced in
// ln(r / (1 - r)). log fO2 follows log Fe3+/Fe2+ roughly linearly, so the grid
// is about even in log fO2 for a well-behaved melt, and it resolves both ends:
// from 0.001 to 0.999 in 200 points, steps of 7 % of the ratio at the low end
// (the plot's are 2.6 %) and 0.017 at most, in the middle. Needs
// 0 < lo < hi < 1 and points >= 2.
std::vector<double> ratiogrid(double lo, double hi, int points);

// Grid points a search for every root takes.
inline constexpr int rootgridpoints = 200;

// The ratios in [lo, hi] where f is 0, in increasing order. f is evaluated on
// ratiogrid(lo, hi, points); a grid ratio where f is exactly 0 is a root, and
// every neighbouring pair where f changes sign is halved down to neighbouring
// doubles, the root being whichever end has the smaller |f|.
//
// What it does not find: two roots closer together than the grid spacing, and
// roots where f touches 0 without changing sign. What it does not claim: a
// sign change across a ratio where f is not a number, a sign change across a
// pole (|f| grows as the bracket shrinks), and a jump of f across 0 (between
// neighbouring doubles f still lies more than jumplimit from 0 on both
// sides), which goes to `jumps` when given, at the end nearer 0.
std::vector<double> findroots(const std::function<double(double)>& f, double lo = 0.001, double hi = 0.999,
                              int points = rootgridpoints, std::vector<double>* jumps = nullptr);

// The same from a grid and f's values on it, already evaluated.
std::vector<double> rootsongrid(const std::function<double(double)>& f, const std::vector<double>& grid,
                                const std::vector<double>& values, std::vector<double>* jumps = nullptr);

// A continuous f of a ratio of order 1 lies this close to 0 at a root found
// to neighbouring doubles unless its slope exceeds some 1e7: beyond it, f has
// jumped across 0 there. The model's log fO2 does, where the speciation
// search's outcome changes abruptly with the ratio (mostly in melts outside
// the compositions it suits), by up to tenths of a log unit.
inline constexpr double jumplimit = 1e-9;

}  // namespace quorvex
