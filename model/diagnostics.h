#pragma once
// Signs that a melt lies outside the compositions the model suits. The model's
// results stand as they are; these say why they may mislead.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/evaluate.h"
#include "model/montecarlo.h"

namespace quorvex {

// One message per negative bulk end-member proportion, in end-member order,
// naming it and what it says of the melt, e.g. "slL < 0: peralkaline melt
// (Na + K > Al), outside the compositions the model suits".
std::vector<std::string> negativeproportions(const std::array<double, 12>& xbulk);

// One message per end-member activity above 1, in end-member order, e.g.
// "slL activity 17.1 > 1". An activity cannot exceed 1 in a melt the mixing
// model describes.
std::vector<std::string> activitiesaboveone(const std::array<double, 12>& activities);

// A ratio where log fO2 changes direction along the curve.
struct Turn {
    double ratio;
    bool falling;  // true: log fO2 stops increasing here; false: it rises again from here
};

// The turns of a curve of log fO2 against increasing ratios (paired up to the
// shorter of the two). Points whose log fO2 is not finite are passed over. A
// curve that falls from its first point turns there. None for a curve that
// rises throughout, as the model's log fO2 does for a melt it suits.
std::vector<Turn> turns(std::span<const double> ratios, std::span<const double> logfo2);

// "log fO2 does not increase with Fe3+/FeTot: it stops increasing at 0.25 and
// rises again from 0.425"; empty when there are no turns.
std::string describeturns(const std::vector<Turn>& turns);

// The ratios log fO2 is judged on for turns: the plot's span, 0.005 to 0.8.
inline constexpr double turnslowest = 0.005, turnshighest = 0.8;

// Beyond this many log units between the thermodynamic model and the median
// of the empirical models at the same ratio, the answer depends on the model.
inline constexpr double disagreementlimit = 1;
// Above this much H2O (wt %) a disagreement is likely the water's.
inline constexpr double wetmelt = 1;

// "the model's log fO2 -5.23 and the empirical models' median -7.03 differ by
// 1.8 log units at the record's own Fe3+/FeTot", with what the water means for
// a wet melt; empty when they lie within disagreementlimit or either is no number.
std::string disagreement(const Melt& melt, double logfo2, double empiricalmedian);

// With draws: a nominal log fO2 outside its own p16 to p84 says the record
// sits near a turn of its curve. Empty otherwise.
std::string illconditioned(const Spread& logfo2);

// Everything above but the draws for one record, as messages: its negative
// bulk proportions, its activities above 1 at its own ratio, the turns of its
// log fO2 over 1,000 ratios (model/turncheck.h) and the models' disagreement.
// Nothing for a melt at or below 0 K or at a negative pressure.
std::vector<std::string> diagnose(const Melt& melt, const RecordResults& results);

// The messages on one line, as a spreadsheet cell holds them: "; " between them.
std::string diagnosticsline(const std::vector<std::string>& messages);

}  // namespace quorvex
