#include "model/crosschecks.h"

#include <algorithm>
#include <array>

#include "model/redoxmodels.h"

namespace quorvex {

namespace {

// The melt as analysed, in the order of redoxmodels.h (the same oxide order), with its P2O5.
OxideWt wtof(const Melt& melt) {
    OxideWt wt{};
    for (int i = 1; i <= oxidecount; ++i) wt[static_cast<std::size_t>(i - 1)] = melt.oxidewt[i];
    wt[p2o5] = melt.minorwt[P2O5];
    return wt;
}

constexpr double barperkbar = 1000;

const EmpiricalModel models[] = {
    {"KC1991", "Kress & Carmichael (1991), eq. 7",
     [](const Melt& m, double r) { return kc91logfo2(wtof(m), kelvin(m), m.P * barperkbar, r); },
     [](const Melt& m, double l) { return kc91ratio(wtof(m), kelvin(m), m.P * barperkbar, l); }, true},
    {"B2018", "Borisov et al. (2018), eq. 4",
     [](const Melt& m, double r) { return borisov18logfo2(wtof(m), kelvin(m), r); },
     [](const Melt& m, double l) { return borisov18ratio(wtof(m), kelvin(m), l); }},
    {"ON2018", "O'Neill et al. (2018), eq. 9a",
     [](const Melt& m, double r) { return oneill18logfo2(wtof(m), kelvin(m), r); },
     [](const Melt& m, double l) { return oneill18ratio(wtof(m), kelvin(m), l); }},
};

static_assert(sio2 == SiO2 - 1 && h2o == H2O - 1, "the oxides in one order");

}  // namespace

std::span<const EmpiricalModel> empiricalmodels() { return models; }

double empiricalmedian(const Melt& melt, double ratio) {
    static_assert(std::size(models) == 3, "the median of three is the middle one");
    std::array<double, 3> v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = models[i].logfo2(melt, ratio);
    std::sort(v.begin(), v.end());
    return v[1];
}

double bufferlogfo2(Buffer buffer, const Melt& melt) { return bufferlogfo2(buffer, kelvin(melt), melt.P * barperkbar); }

}  // namespace quorvex
