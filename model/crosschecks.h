#pragma once
// The empirical Fe3+/Fe2+ - fO2 models of model/redoxmodels.h and the
// published buffers of model/buffers.h for a Melt, beside the thermodynamic
// model: log fO2 at a ratio, and the ratio at a log fO2, each of them named as
// the spreadsheet and the batch command name it. All of them at the melt's
// temperature in K as they were published, °C + 273.15 (kelvin(melt)).
#include <span>
#include <string_view>

#include "model/buffers.h"
#include "model/melt.h"

namespace quorvex {

struct EmpiricalModel {
    std::string_view name;     // short, as headers name it: "KC1991"
    std::string_view display;  // "Kress & Carmichael (1991)"
    double (*logfo2)(const Melt& melt, double ratio);
    double (*ratio)(const Melt& melt, double logfo2);
    bool pressureterm = false;  // false: fitted at 1 bar, the same at any pressure
};

// Kress & Carmichael (1991), Borisov et al. (2018), O'Neill et al. (2018).
std::span<const EmpiricalModel> empiricalmodels();

// The median of the empirical models' log fO2 at the ratio: what the
// thermodynamic model is compared with.
double empiricalmedian(const Melt& melt, double ratio);

// log fO2 of a published buffer at the melt's P and T.
double bufferlogfo2(Buffer buffer, const Melt& melt);

}  // namespace quorvex
