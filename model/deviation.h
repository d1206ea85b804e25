#pragma once
// The analytical uncertainty of a quantity: one standard deviation, in the
// quantity's own unit or relative to its value in per cent.
#include <cmath>
#include <optional>

#include "common/onebased.h"
#include "model/constants.h"

namespace quorvex {

struct Deviation {
    double value = 0;
    bool relative = false;  // value is per cent of the quantity
    // The standard deviation of a quantity of value x.
    double of(double x) const { return relative ? std::abs(x) * value / 100 : value; }
    bool operator==(const Deviation&) const = default;
};

// Uncertainties a record gives of its own (a spreadsheet's _sd and _rsd
// columns); what it leaves unset the run's defaults fill in.
struct Deviations {
    OneBased<std::optional<Deviation>, oxidecount> oxides;  // by oxide index; the iron oxides' go to total iron
    std::optional<Deviation> feotot;  // total iron as FeO, wt %
    std::optional<Deviation> fe3;     // Fe3+/FeTot, absolute
    std::optional<Deviation> P;       // kbar
    std::optional<Deviation> T;       // K (or °C: the same steps)
    bool operator==(const Deviations&) const = default;
};

}  // namespace quorvex
