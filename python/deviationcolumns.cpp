/*
 * Converts between a Deviations, with its optional field per quantity, and two rows of numbers.
 * One list of pointers into the struct serves both directions, so writing and reading cannot
 * disagree on the order. The names are built by a separate loop, which has to follow that same
 * order entry by entry.
 */
#include "deviationcolumns.h"

#include <cmath>
#include <stdexcept>

#include "model/oxides.h"

namespace {

// Each quantity's place in a Deviations.
std::array<std::optional<quorvex::Deviation>*, deviationcount> slots(quorvex::Deviations& d) {
    std::array<std::optional<quorvex::Deviation>*, deviationcount> list{};
    int n = 0;
    for (int i = 1; i <= oxidecount; ++i)
        if (i != FeO && i != Fe2O3) list[n++] = &d.oxides[i];
    for (auto* slot : {&d.feotot, &d.fe3, &d.P, &d.T}) list[n++] = slot;
    return list;
}

}  // namespace

std::array<std::string, deviationcount> deviationnames() {
    std::array<std::string, deviationcount> names;
    int n = 0;
    for (int i = 1; i <= oxidecount; ++i)
        if (i != FeO && i != Fe2O3) names[n++] = std::string(oxidetable[i].name) + "_wtpct";
    for (const char* name : {"FeOT_wtpct", "Fe3_FeTot", "P_kbar", "T_C"}) names[n++] = name;
    return names;
}

void deviationrows(const quorvex::Deviations& given, double* absolute, double* relative) {
    // The pointers need a struct they may write to and stay valid only while it lives, hence a
    // local copy.
    quorvex::Deviations d = given;
    const auto list = slots(d);
    for (int k = 0; k < deviationcount; ++k) {
        absolute[k] = relative[k] = NAN;
        if (*list[k]) ((*list[k])->relative ? relative : absolute)[k] = (*list[k])->value;
    }
}

quorvex::Deviations deviationsof(const double* absolute, const double* relative) {
    quorvex::Deviations d;
    const auto list = slots(d);
    for (int k = 0; k < deviationcount; ++k) {
        // With both rows given, the later relative pass would silently overwrite the absolute
        // value.
        if (!std::isnan(absolute[k]) && !std::isnan(relative[k]))
            throw std::invalid_argument(deviationnames()[k] + " has an absolute and a relative uncertainty: keep one");
        for (const bool isrelative : {false, true}) {
            const double v = (isrelative ? relative : absolute)[k];
            if (std::isnan(v)) continue;
            // Zero passes and is stored, so a stated zero stays distinct from NaN, which leaves
            // the field empty.
            if (!(v >= 0) || !std::isfinite(v))
                throw std::invalid_argument(deviationnames()[k] + " has the uncertainty " + std::to_string(v) +
                                            ": an uncertainty is a finite number not below 0");
            *list[k] = quorvex::Deviation{v, isrelative};
        }
    }
    return d;
}
