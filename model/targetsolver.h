#pragma once
// The Fe3+/FeTot ratios at which a melt meets a desired oxygen fugacity, given
// as an absolute log fO2 or as an offset from a buffer: the model's own QFM,
// NNO and CCO, or one of the published parametrisations of model/buffers.h.
#include <vector>

#include "model/buffers.h"
#include "model/evaluate.h"

namespace quorvex {

enum class TargetKind { logfo2, qfm, nno, cco, buffer };

struct Target {
    TargetKind kind = TargetKind::logfo2;
    double value = 0;  // log fO2, or the offset from the buffer in log units
    Buffer buffer = Buffer::frostqfm;  // which, when kind is buffer
};

// The quantity a target is given in, for the melt at result r: log fO2 or the
// offset from the buffer at the melt's P and T.
double targetquantity(const Melt& melt, const Result& r, const Target& target);

// The log fO2 a target stands for at the melt's P and T: its value, or the
// buffer's log fO2 plus the offset. What models without buffers of their own solve for.
double targetlogfo2(const Melt& melt, const Target& target);

// The ratio bracket searched.
inline constexpr double lowestratio = 0.001;
inline constexpr double highestratio = 0.999;

struct TargetSolution {
    enum class Outcome { found, outofreach, notfinite, onlyjumps };
    Outcome outcome = Outcome::notfinite;
    // found: the melt at every ratio that meets the target, in increasing ratio.
    // A melt the model suits meets a target once; one outside its range may
    // meet it several times.
    std::vector<Result> roots;
    // out of reach: the least and greatest target quantity over the bracket
    double lowest = 0, highest = 0;
    // The ratios where the target quantity jumps across the target without
    // meeting it (rootsearch.h); only jumps: no ratio meets it.
    std::vector<double> jumps;
    bool found() const { return outcome == Outcome::found; }
};

// Brackets every change of sign on the grid of rootsearch.h over
// [lowestratio, highestratio] and narrows each to neighbouring doubles.
TargetSolution solvetarget(const Melt& melt, const Target& target);

}  // namespace quorvex
