#pragma once
// The state of one calculation: the current record, the oxide table, the
// end-member proportions and activities, and the results. Every model routine
// reads its inputs from here and leaves its results here.
#include <cstdint>
#include <string>

#include "textio/vec40.h"

using realmatrix = Vec40<realvec>;

struct ModelState {
    // Current record
    double P = 15;     // kbar
    double T = 1473;   // K
    double RT = 0;     // kJ/mol
    std::string title;

    // Oxide table and composition, by oxide index (1 SiO2 ... 12 H2O)
    stringvec oxidename;
    realvec molarmass;
    intvec oxygencount;
    intvec cationcount;
    realvec oxidewt;   // wt %
    realvec catprop;   // cations per oxygenbasis oxygens
    realvec molpct;    // mol %
    double totalwt = 0;
    double oxygenbasis = 40;

    // Iron bookkeeping of the record
    double feoin = 0;     // FeO, wt %
    double fe2o3in = 0;   // Fe2O3, wt %
    double feotot = 0;    // all iron as FeO, wt %
    double fe3ratio = 0;  // Fe3+/FeTot of the next calculation

    // End-members (1 qL ... 12 h2oL)
    std::int32_t emcount = 12;
    stringvec emname;
    realvec xbulk;   // bulk proportions before speciation
    realvec X;       // speciated proportions
    realvec aideal;  // ideal activities
    realvec gamma;   // activity coefficients
    realmatrix W;    // interaction energies, kJ

    // Results, log10 units
    double logfo2 = 0;
    double qfm = 0;
    double nno = 0;
    double cco = 0;
    double delqfm = 0;
    double delnno = 0;
    double delcco = 0;
};

// Kelvin of 0 °C, as the model was fitted: 273, not 273.15.
inline constexpr double celsiustokelvin = 273;

// Oxide indexes
enum Oxide : int { SiO2 = 1, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O, H2O };
constexpr int oxidecount = 12;

// End-member numbers
enum Endmember : int { qL = 1, slL, woL, foL, faL, jdL, hmL, ekL, tiL, kjL, ctL, h2oL };
