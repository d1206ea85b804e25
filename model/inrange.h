#pragma once
// Whether a melt lies within the compositions the thermodynamic model suits,
// as the validation's in-range figures count it: no negative bulk end-member,
// log fO2 rising with Fe3+/FeTot throughout (no turn), P2O5 at most 1 wt % and
// TiO2 at most 5 wt % (of the melt normalised to 100).
#include "model/evaluate.h"

namespace quorvex {

inline constexpr double inrangeP2O5 = 1, inrangeTiO2 = 5;  // wt %

bool inrange(const Melt& melt, const RecordResults& results);

}  // namespace quorvex
