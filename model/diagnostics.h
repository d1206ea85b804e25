#pragma once
// Signs that a melt lies outside the compositions the model suits. The model's
// results stand as they are; these say why they may mislead.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/evaluate.h"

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

// Everything above for one record, as messages: its negative bulk
// proportions, its activities above 1 at its own ratio, and the turns of its
// log fO2 over 1,000 ratios (model/turncheck.h). Nothing for a melt at or
// below 0 K or at a negative pressure.
std::vector<std::string> diagnose(const Melt& melt, const RecordResults& results);

// The messages on one line, as a spreadsheet cell holds them: "; " between them.
std::string diagnosticsline(const std::vector<std::string>& messages);

}  // namespace quorvex
