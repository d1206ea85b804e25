#pragma once
// The model as every front end uses it: a Melt and a Fe3+/FeTot ratio in, a
// Result out. Pure and thread-safe: no state is shared between calls.
#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "model/melt.h"

namespace quorvex {

// Everything a report block or a table row prints, at one ratio.
struct Result {
    double ratio = 0;  // Fe3+/FeTot
    double logfo2 = 0;
    double qfm = 0, nno = 0, cco = 0;  // the model's reference buffers at the melt's P and T
    double delqfm = 0, delnno = 0, delcco = 0;
    long double ovalue = 0;     // the O value of the bulk composition line, as the report prints it
    double feo = 0, fe2o3 = 0;  // wt %: the melt's iron divided at the ratio
    OxideValues molpct;         // of the melt's own iron, whatever the ratio
    double totalwt = 0;
    EndmemberValues xbulk;   // bulk end-member proportions
    EndmemberValues X;       // speciated proportions
    EndmemberValues aideal;  // ideal activities
    EndmemberValues gamma;   // activity coefficients
};

Result evaluate(const Melt& melt, double ratio);

// The Fe3+/FeTot ratios of every record's table, in print order.
inline constexpr double tableratios[] = {0.005, 0.01, 0.02, 0.03, 0.05, 0.1, 0.15, 0.2, 0.3, 0.5, 0.8};
inline constexpr std::size_t tablerows = std::size(tableratios);

// A record as the report shows it: at its own ratio and at each table ratio,
// with the signs that the model is out of its depth for it (model/diagnostics.h).
struct RecordResults {
    Result own;
    std::array<Result, tablerows> table;
    std::vector<std::string> diagnostics;
};

RecordResults evaluaterecord(const Melt& melt);

// evaluate(melt, ratio).logfo2, the same bits, computing nothing else.
double logfo2at(const Melt& melt, double ratio);

// log fO2 at each of the ratios, in their order.
std::vector<double> logfo2curve(const Melt& melt, const std::vector<double>& ratios);

// log fO2 of the model's reference buffers at the melt's P and T.
struct BufferLevels {
    double qfm = 0, nno = 0, cco = 0;
};
BufferLevels referencebuffers(const Melt& melt);

}  // namespace quorvex
