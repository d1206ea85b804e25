#include "model/melt.h"

#include "model/iron.h"

namespace quorvex {

namespace {

constexpr double fe2o3threshold = 1e-5;  // wt %: below this a melt counts as Fe2O3-free
constexpr double fe2o3floor = 1e-6;      // wt %: keeps ln a(hmL) finite

}  // namespace

bool ferricfree(const Melt& melt) { return melt.oxidewt[Fe2O3] < fe2o3threshold; }

Melt makemelt(std::string title, double P, double celsius, const OxideValues& wt, Origin origin,
              const MinorValues& minor) {
    Melt m;
    m.title = std::move(title);
    m.P = P;
    m.T = celsius + celsiustokelvin;
    m.origin = std::move(origin);

    double S = 0;
    for (int k = 1; k <= oxidecount; ++k) S += wt[k];
    for (int k = 1; k <= oxidecount; ++k) m.oxidewt[k] = wt[k] * 100 / S;
    for (int k = 0; k < minoroxidecount; ++k) m.minorwt[k] = minor[k] * 100 / S;
    if (m.oxidewt[Fe2O3] < fe2o3threshold) m.oxidewt[Fe2O3] = fe2o3floor;

    const double feo = m.oxidewt[FeO], fe2o3 = m.oxidewt[Fe2O3];
    m.ownratio = static_cast<double>(fe2o3 / (feo * ownratiofactor + fe2o3));
    m.feotot = feototof(feo, fe2o3);
    return m;
}

}  // namespace quorvex
