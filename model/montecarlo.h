#pragma once
// How sure a record's answer is: the record drawn again and again within the
// uncertainties of its analysis, P and T, each model's log fO2 drawn within
// that model's own error, and the spread of what the models give for each
// draw, from the inputs alone and with the models' error.
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/deviation.h"
#include "model/evaluate.h"
#include "model/modelerror.h"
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
    // Each model's own error in log fO2, in comparednames() order; all 0
    // leaves the spreads with it equal to those of the inputs alone.
    PerModel modelsd = validationsd(ValidationSet::whole);
};

inline constexpr std::size_t empiricalcount = comparedmodels - 1;

// What every draw gives, in this order: the thermodynamic model's log fO2,
// ΔQFM, ΔNNO, ΔCCO and O value at the drawn own ratio, the ratio that meets
// the target, then each empirical model's log fO2 at the drawn ratio, then the
// ratio at which each of them meets the target.
namespace drawnquantity {
enum : std::size_t {
    logfo2,
    delqfm,
    delnno,
    delcco,
    ovalue,
    targetratio,
    empiricallogfo2,
    empiricalratio = empiricallogfo2 + empiricalcount,
    count = empiricalratio + empiricalcount
};
}  // namespace drawnquantity
using DrawnValues = std::array<double, drawnquantity::count>;

// Whether a quantity is one of those a target gives.
inline bool giventarget(std::size_t q) {
    return q == drawnquantity::targetratio || (q >= drawnquantity::empiricalratio && q < drawnquantity::count);
}

// A quantity without noise and over the draws whose value is a number.
struct Spread {
    double nominal = 0;
    double mean = 0, sd = 0;  // sd with n - 1
    double p16 = 0, p50 = 0, p84 = 0;  // linear between order statistics, as numpy's default
    long count = 0;  // draws that gave a number
};

struct Spreads {
    // Each quantity's spread from the inputs alone, and with each model's own
    // error added; without a target its quantities are NaN over no draws.
    std::array<Spread, drawnquantity::count> inputs, total;
    bool targeted = false;
    long draws = 0;
    long clipped = 0;  // draws in which an oxide, P or the ratio was clipped
    double clippedfraction() const { return draws ? static_cast<double>(clipped) / draws : 0; }
};

// One draw of the melt: oxides (iron as total iron) and P clipped at 0, the
// ratio to [0, 1], oxides renormalised by makemelt; and the error of each
// model's log fO2 in it. Draw `draw` of record `record` under `seed` is the
// same whatever else is drawn, in any order.
struct Draw {
    Melt melt;
    double ratio = 0;
    bool clipped = false;
    PerModel modelerror{};  // log units, in comparednames() order
};
Draw drawmelt(const Melt& melt, const MonteCarlo& settings, long record, long draw);

// One draw with what the models give at it: from the inputs alone, and with
// each model's error (its log fO2 raised by it, the ratio meeting the target
// on its curve so raised). A ratio is NaN for a draw without a root.
struct DrawOutcome {
    Draw draw;
    DrawnValues inputs, total;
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
