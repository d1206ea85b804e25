#pragma once
// How sure a record's answer is: the record drawn again and again within the
// uncertainties of its analysis, P and T, and the spread of what the model
// gives for each draw.
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/deviation.h"
#include "model/evaluate.h"
#include "model/targetsolver.h"

namespace quorvex {

struct MonteCarlo {
    long draws = 0;
    std::uint64_t seed = 0;
    // For what a record does not give itself.
    Deviation oxides{2, true};  // each oxide but iron, and total iron
    Deviation fe3{0.02, false};
    Deviation P{10, true};
    Deviation T{10, false};
};

// A quantity without noise and over the draws whose value is a number.
struct Spread {
    double nominal = 0;
    double mean = 0, sd = 0;  // sd with n - 1
    double p16 = 0, p50 = 0, p84 = 0;  // linear between order statistics, as numpy's default
    long count = 0;  // draws that gave a number
};

struct Spreads {
    Spread logfo2, delqfm, delnno, delcco, ovalue;  // at the record's (drawn) own ratio
    std::optional<Spread> targetratio;  // the ratio meeting the target, when one is solved
    long draws = 0;
    long clipped = 0;  // draws in which an oxide, P or the ratio was clipped
    double clippedfraction() const { return draws ? static_cast<double>(clipped) / draws : 0; }
};

// One draw of the melt: oxides (iron as total iron) and P clipped at 0, the
// ratio to [0, 1], oxides renormalised by makemelt. Draw `draw` of record
// `record` under `seed` is the same whatever else is drawn, in any order.
struct Draw {
    Melt melt;
    double ratio = 0;
    bool clipped = false;
};
Draw drawmelt(const Melt& melt, const MonteCarlo& settings, long record, long draw);

// One draw with the model's result at it and, with a target, the ratio of
// the draw's root that counts (NaN for a draw without a root).
struct DrawOutcome {
    Draw draw;
    Result result;
    double targetratio;
};

// The spreads of a record, `nominal` being its results without noise. With a
// target, each draw's root nearest the nominal one (the first when the melt
// has none) counts; a draw without a root counts for none. Each draw's
// outcome goes to `outcomes` when given, in the order of the draws. Once
// `stop` is set, from any thread, the draws not yet made are skipped and the
// spreads are of no use: for a run that is being stopped.
Spreads montecarlo(const Melt& melt, const Result& nominal, const MonteCarlo& settings,
                   const Target* target = nullptr, const TargetSolution* solution = nullptr,
                   std::vector<DrawOutcome>* outcomes = nullptr, const std::atomic<bool>* stop = nullptr);

// The spread of `values` around `nominal`.
Spread spreadof(double nominal, std::vector<double> values);

}  // namespace quorvex
