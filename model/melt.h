#pragma once
// A melt as the model takes it: one record after reading and normalisation,
// ready to be evaluated at any Fe3+/FeTot ratio.
#include <string>

#include "common/onebased.h"
#include "model/constants.h"
#include "model/deviation.h"

namespace quorvex {

using OxideValues = OneBased<double, oxidecount>;         // by oxide index
using EndmemberValues = OneBased<double, endmembercount>;  // by end-member number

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
    Origin origin;
    Deviations deviations;  // the analysis' own uncertainties, where its source gives them
};

// The only way a Melt is made: from the oxides as read (wt %, none negative),
// the pressure in kbar and the temperature in °C. Normalises the oxides to 100
// wt %, floors Fe2O3 and fixes the melt's own ratio and total iron.
Melt makemelt(std::string title, double P, double celsius, const OxideValues& wt, Origin origin = {});

}  // namespace quorvex
