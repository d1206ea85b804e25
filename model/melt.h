#pragma once
// A melt as the model takes it: one record after reading and normalisation,
// ready to be evaluated at any Fe3+/FeTot ratio.
#include <array>
#include <cmath>
#include <string>

#include "common/onebased.h"
#include "model/constants.h"
#include "model/deviation.h"

namespace quorvex {

using OxideValues = OneBased<double, oxidecount>;         // by oxide index
using EndmemberValues = OneBased<double, endmembercount>;  // by end-member number

// Oxides the thermodynamic model leaves out, carried for the empirical models
// that have a term for them (P2O5) and for what a front end shows.
enum MinorOxide : int { P2O5, NiO };
inline constexpr int minoroxidecount = 2;
inline constexpr std::array<const char*, minoroxidecount> minoroxidenames = {"P2O5", "NiO"};
using MinorValues = std::array<double, minoroxidecount>;

// Where a record came from, for messages.
struct Origin {
    std::string file;
    long line = 0;    // line of its values, which warnings about it name
    long record = 0;  // its place in the file, from 1
};

struct Melt {
    std::string title;
    double P = 0;          // kbar
    double T = 0;          // K
    OxideValues oxidewt;   // wt %, normalised to 100, Fe2O3 floored
    double ownratio = 0;   // Fe3+/FeTot of the melt as analysed
    double feotot = 0;     // all its iron as FeO, wt %
    MinorValues minorwt{};  // wt %, scaled as the twelve are: beside them, not among the 100
    double measuredlogfo2 = NAN;  // log fO2 measured on the melt in an experiment; NaN for none
    Origin origin;
    Deviations deviations;  // the analysis' own uncertainties, where its source gives them
};

// The only way a Melt is made: from the oxides as read (wt %, none negative),
// the pressure in kbar and the temperature in °C. Normalises the twelve oxides
// to 100 wt % (the minor ones by the same factor), floors Fe2O3 and fixes the
// melt's own ratio and total iron.
Melt makemelt(std::string title, double P, double celsius, const OxideValues& wt, Origin origin = {},
              const MinorValues& minor = {});

// A melt analysed without Fe2O3, whose own ratio is that of the floor.
bool ferricfree(const Melt& melt);

// The melt's temperature in °C, and in K as the empirical models and the
// published buffers take it (°C + 273.15; the thermodynamic model's T adds 273).
inline double celsius(const Melt& melt) { return melt.T - celsiustokelvin; }
inline double kelvin(const Melt& melt) { return celsius(melt) + kelvinoffset; }

}  // namespace quorvex
