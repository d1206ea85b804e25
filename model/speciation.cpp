#include "model/speciation.h"

#include <array>
#include <cmath>
#include <limits>

#include "model/lanes.h"
#include "model/mixing.h"

namespace {

// The end-members whose activities the reaction needs.
constexpr int reactants[] = {qL, ctL, slL, woL};

}  // namespace

namespace {

// What every activity at a trial shares: f rescales X to sum to 1 (each unit
// of reaction removes 0.75 mole), w and h carry the water, and the sites are
// those the olivine-like end-members, slL and woL mix on.
struct Dilution {
    double f, w, h, sites;
};

Dilution dilution(const realvec& b, double x) {
    return {1 + 0.75 * x, 1 - b[h2oL] - 0.75 * x * b[h2oL], (1 - b[h2oL]) * (1 - b[h2oL]),
            4 * b[foL] + 4 * b[faL] + b[slL] + b[woL]};
}

std::array<double, 4> reactantactivities(const realvec& b, double x, const Dilution& d) {
    // Two at a time: qL and ctL, then slL and woL.
    const lanes ww = {d.w, d.w}, hh = {d.h, d.h};
    const lanes silicates = lanes{1 - d.f * (1 - b[qL]) + x, x} / ww * hh;
    const lanes onsites =
        lanes{(d.f * b[slL] - x) * b[slL], (d.f * b[woL] - x) * b[woL]} / lanes{d.sites, d.sites} / ww * hh;
    std::array<double, 4> a = {silicates[0], silicates[1], onsites[0], onsites[1]};
    for (double& v : a)
        if (v < 0) v = 0.001;
    return a;
}

}  // namespace

std::array<double, 4> reactantactivities(const realvec& b, double x) {
    return reactantactivities(b, x, dilution(b, x));
}

void idealactivities(const realvec& b, double x, realvec& X, realvec& a, bool reactantsonly) {
    const Dilution d = dilution(b, x);
    const double f = d.f;
    X[ctL] = x;
    X[woL] = f * b[woL] - x;
    X[slL] = f * b[slL] - x;
    X[qL] = 1 - f * (1 - b[qL]) + x;
    for (int j : {foL, faL, jdL, hmL, ekL, tiL, kjL, h2oL}) X[j] = f * b[j];
    const std::array<double, 4> r = reactantactivities(b, x, d);
    for (int i = 0; i < 4; ++i) a[reactants[i]] = r[i];
    if (reactantsonly) return;

    for (int j : {jdL, hmL, ekL, tiL, kjL}) a[j] = X[j] / d.w * d.h;
    // Olivine-like end-members mix on four sites of their own.
    const auto pow4 = [](double v) { return v * v * v * v; };
    a[foL] = pow4(4 * b[foL]) * f * (b[foL] + b[faL]) / pow4(d.sites) / d.w * d.h;
    a[faL] = pow4(4 * b[faL]) * f * (b[foL] + b[faL]) / pow4(d.sites) / d.w * d.h;
    a[h2oL] = b[h2oL] * b[h2oL];
    for (int j = 1; j <= endmembercount; ++j)
        if (a[j] < 0) a[j] = 0.001;
}

double standardgibbs(const ModelState& s) {
    return static_cast<double>((0.055L * s.T + (-108.3L)) + 0.053L * s.P);
}

namespace {

// The reaction's Gibbs energy from the reactants' activities.
double reactiongibbs(const ModelState& s, const realvec& a, const realvec& gamma) {
    const double aq = a[qL] * gamma[qL];
    const double act = a[ctL] * gamma[ctL];
    const double asl = a[slL] * gamma[slL];
    const double awo = a[woL] * gamma[woL];
    const double dg0 = standardgibbs(s);
    const long double bracket = 0.25L * std::log(static_cast<long double>(aq)) +
                                std::log(static_cast<long double>(act)) -
                                std::log(static_cast<long double>(asl)) - std::log(static_cast<long double>(awo));
    return dg0 + static_cast<double>(s.RT * bracket);
}

}  // namespace

double ctresidual(ModelState& s, double x) {
    idealactivities(s.xbulk, x, s.X, s.aideal, false);
    meltgamma(s, s.P);
    return reactiongibbs(s, s.aideal, s.gamma);
}

namespace {

// The state ctresidual leaves at x, from the W already in the state.
void fullstate(ModelState& s, double x) {
    idealactivities(s.xbulk, x, s.X, s.aideal, false);
    gammafromw(s);
}

}  // namespace

double speciationresidual(const ModelState& s, double x) {
    realvec X, a, rtlng, gamma;
    idealactivities(s.xbulk, x, X, a, true);
    reactantrtlngammas(s.W, meltsizes, X, s.emcount, rtlng);
    for (int k : reactants) gamma[k] = activitycoefficient(rtlng[k], s.RT);
    return reactiongibbs(s, a, gamma);
}

namespace {

// The residual's sign, where it is certain, from an estimate that costs a
// fraction of the residual: RT ln gamma from the quadratic form formed once
// per search (ReactantGammaEstimate), ln(a gamma) as ln a + ln gamma in
// double precision, and no exponentials. `bound` exceeds the estimate's
// possible distance from speciationresidual's value many times over: some 300
// units in the last place of the RT ln gamma shares' magnitudes, and a few in
// the last place of each logarithm. Only where every activity the residual multiplies out is a
// normal double and the estimate lies beyond the bound is its sign taken;
// elsewhere the residual is computed in full.
double estimatedresidual(const ModelState& s, const ReactantGammaEstimate& estimate, double x, bool& certain) {
    const std::array<double, 4> a = reactantactivities(s.xbulk, x);
    double rtlng[4], spread[4];
    certain = estimate.at(x, rtlng, spread);
    if (!certain) return 0;
    constexpr double weights[4] = {0.25, 1, -1, -1};  // of qL, ctL, slL and woL in the reaction
    const double dg0 = standardgibbs(s);
    double r = dg0, logs = 0, sums = 0;
    for (int i = 0; i < 4; ++i) {
        const double lna = std::log(a[i]), lngamma = rtlng[i] / s.RT;
        // gamma and a gamma, as the residual rounds them, stay normal doubles.
        certain &= a[i] >= std::numeric_limits<double>::min() && std::abs(lngamma) < 700 &&
                   std::abs(lna + lngamma) < 700;
        r += weights[i] * (s.RT * lna + rtlng[i]);
        logs += std::abs(weights[i]) * (std::abs(lna) + std::abs(lngamma) + 1);
        sums += std::abs(weights[i]) * spread[i];
    }
    // And so far from 0 that no product of two residuals underflows.
    const double bound = 1e-13 * (std::abs(dg0) + s.RT * logs) + 1e-12 * sums + 1e-150;
    certain &= std::isfinite(r) && std::isfinite(bound) && std::abs(r) > bound;
    return r;
}

}  // namespace

double ctsearch(ModelState& s, double lo, double hi, double tol, double& last) {
    // The residual is a pure function of the trial proportion, and the search
    // asks for the same trials again: each midpoint twice, and as the lower end
    // either the previous lower end or the previous midpoint. The three most
    // recently used trials are remembered. Each trial computes only what the
    // residual needs, from W built once for the pressure; the full state is
    // computed once, at the trial the search ends on, which is the state the
    // plain search leaves.
    const PressureTerms& terms = pressureterms(s.P, s.emcount);
    s.W = terms.W;
    const ReactantGammaEstimate estimate(terms, s.xbulk, s.emcount);
    struct Trial {
        double x = 0, r = 0;
        long lastuse = -1;  // -1: empty
    } trials[3];
    long clock = 0;
    last = std::numeric_limits<double>::quiet_NaN();
    auto residual = [&](double x) {
        last = x;
        Trial* oldest = &trials[0];
        for (Trial& t : trials) {
            if (t.lastuse >= 0 && t.x == x) {
                t.lastuse = ++clock;
                return t.r;
            }
            if (t.lastuse < oldest->lastuse) oldest = &t;
        }
        // The search needs only the residual's sign: an estimate whose sign
        // is certain stands for it, and the residual's own value is computed
        // only where the estimate is too close to 0 to tell.
        bool certain = false;
        double r = estimatedresidual(s, estimate, x, certain);
        if (!certain) r = speciationresidual(s, x);
        *oldest = {x, r, ++clock};
        return r;
    };
    return bisect(residual, lo, hi, tol);
}

double bisect(ModelState& s, double lo, double hi, double tol) {
    double last;
    const double mid = ctsearch(s, lo, hi, tol, last);
    if (!std::isnan(last)) fullstate(s, last);
    return mid;
}
