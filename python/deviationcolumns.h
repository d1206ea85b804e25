#pragma once
// A melt's own uncertainties as two rows of numbers, absolute and relative
// (%), one entry per quantity that can have one; NaN where it has none.
#include <array>
#include <string>

#include "model/constants.h"
#include "model/deviation.h"

// The ten oxides but iron, total iron, the ratio, P and T.
inline constexpr int deviationcount = oxidecount - 2 + 4;

// Their names in a frame: SiO2_wtpct ... FeOT_wtpct, Fe3_FeTot, P_kbar, T_C.
std::array<std::string, deviationcount> deviationnames();

void deviationrows(const quorvex::Deviations& d, double* absolute, double* relative);

// Raises std::invalid_argument, naming the quantity, for one given both ways.
quorvex::Deviations deviationsof(const double* absolute, const double* relative);
