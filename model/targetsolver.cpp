#include "model/targetsolver.h"

#include <cmath>

#include "model/calcmodel.h"
#include "model/crosschecks.h"
#include "model/rootsearch.h"

namespace quorvex {

namespace {

// The offsets are log fO2 less the buffer at the melt's P and T, as the
// calculation forms them.
double quantityoflogfo2(const Melt& melt, double logfo2, const Target& target) {
    switch (target.kind) {
        case TargetKind::qfm: return logfo2 - qfmbuffer(melt.P, melt.T);
        case TargetKind::nno: return logfo2 - nnobuffer(melt.P, melt.T);
        case TargetKind::cco: return logfo2 - ccobuffer(melt.P, melt.T);
        case TargetKind::buffer: return logfo2 - bufferlogfo2(target.buffer, melt);
        case TargetKind::logfo2: break;
    }
    return logfo2;
}

}  // namespace

double targetquantity(const Melt& melt, const Result& r, const Target& target) {
    return quantityoflogfo2(melt, r.logfo2, target);
}

double targetlogfo2(const Melt& melt, const Target& target) {
    switch (target.kind) {
        case TargetKind::qfm: return qfmbuffer(melt.P, melt.T) + target.value;
        case TargetKind::nno: return nnobuffer(melt.P, melt.T) + target.value;
        case TargetKind::cco: return ccobuffer(melt.P, melt.T) + target.value;
        case TargetKind::buffer: return bufferlogfo2(target.buffer, melt) + target.value;
        case TargetKind::logfo2: break;
    }
    return target.value;
}

TargetSolution solvetarget(const Melt& melt, const Target& target) {
    // The search needs log fO2 alone; the whole result only at the roots.
    auto at = [&](double ratio) { return quantityoflogfo2(melt, logfo2at(melt, ratio), target); };
    auto miss = [&](double ratio) { return at(ratio) - target.value; };

    const std::vector<double> grid = ratiogrid(lowestratio, highestratio, rootgridpoints);
    std::vector<double> misses(grid.size());
    TargetSolution solution;
    bool anyfinite = false;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const double q = at(grid[i]);
        misses[i] = q - target.value;
        if (!std::isfinite(q)) continue;
        solution.lowest = anyfinite ? std::fmin(solution.lowest, q) : q;
        solution.highest = anyfinite ? std::fmax(solution.highest, q) : q;
        anyfinite = true;
    }
    if (!anyfinite) return solution;

    for (double ratio : rootsongrid(miss, grid, misses, &solution.jumps)) solution.roots.push_back(evaluate(melt, ratio));
    using Outcome = TargetSolution::Outcome;
    solution.outcome = !solution.roots.empty() ? Outcome::found
                       : solution.jumps.empty() ? Outcome::outofreach
                                                : Outcome::onlyjumps;
    return solution;
}

}  // namespace quorvex
