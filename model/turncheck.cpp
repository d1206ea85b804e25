#include "model/turncheck.h"

#include <algorithm>
#include <cmath>

#include "model/calcmodel.h"
#include "model/mixing.h"
#include "model/speciation.h"

namespace quorvex {

namespace {

constexpr double step = (turnshighest - turnslowest) / (turnpoints - 1);
constexpr double ln10 = 2.302585092994045684;

// The speciation search's last trial is the midpoint of a bracket this wide
// on each side, which holds the root: the first half-width within the
// tolerance is the next one.
const double halfcell = [] {
    double h = (speciationhighest - speciationlowest) * 0.5, last = h;
    while (speciationtolerance < h) {
        last = h;
        h *= 0.5;
    }
    return last;
}();

// The trials of a speciation search whose residual keeps one sign over the
// whole bracket, in order: it moves its lower end up each time and ends on
// the last. The root then lies outside the bracket, and ctL is pinned there
// whatever the ratio, as long as the residual keeps its sign at all of them.
const std::vector<double> pinnedtrials = [] {
    std::vector<double> trials;
    bisect(
        [&](double x) {
            if (trials.empty() || trials.back() != x) trials.push_back(x);
            return 1.0;
        },
        speciationlowest, speciationhighest, speciationtolerance);
    return trials;
}();

// The model in double precision for how log fO2 and the speciation's
// residual move: the same ideal activities, and RT ln gamma_k as the
// quadratic form it is in the size-weighted fractions phi,
// -alpha_k (phi.B phi / 2 - (B phi)_k) with B_ij = 2 W_ij / (alpha_i + alpha_j).
class Slopes {
public:
    explicit Slopes(const Melt& melt) {
        ModelState s = modelstate(melt, 0);
        s.RT = static_cast<double>(s.T * gasconstant);
        RT_ = s.RT;
        dg0_ = standardgibbs(s);
        realmatrix W;
        interactionenergies(W, melt.P, endmembercount);
        for (int i = 1; i <= endmembercount; ++i)
            for (int j = 1; j <= endmembercount; ++j) B_[i][j] = 2 * W[i][j] / (meltsizes[i] + meltsizes[j]);
    }

    // log fO2 less its constant part, and the residual, at bulk proportions b and ctL proportion x.
    void at(const realvec& b, double x, double& logfo2, double& residual) const {
        realvec X, a;
        idealactivities(b, x, X, a, false);
        double total = 0, phi[endmembercount + 1], v[endmembercount + 1];
        for (int l = 1; l <= endmembercount; ++l) total += X[l] * meltsizes[l];
        for (int l = 1; l <= endmembercount; ++l) phi[l] = X[l] * meltsizes[l] / total;
        double quadratic = 0;
        for (int k = 1; k <= endmembercount; ++k) {
            v[k] = 0;
            for (int l = 1; l <= endmembercount; ++l) v[k] += B_[k][l] * phi[l];
            quadratic += phi[k] * v[k];
        }
        const auto lnactivity = [&](int k) { return std::log(a[k]) - meltsizes[k] * (quadratic / 2 - v[k]) / RT_; };
        logfo2 = -(lnactivity(faL) - 0.5 * lnactivity(qL) - 4 * lnactivity(hmL)) / ln10;
        residual = dg0_ + RT_ * (0.25 * lnactivity(qL) + lnactivity(ctL) - lnactivity(slL) - lnactivity(woL));
    }

private:
    realmatrix B_;
    double RT_ = 0, dg0_ = 0;
};

// log fO2 at a ratio as the report's calculation gives it, and how it moves.
struct Anchor {
    double ratio = 0;
    double logfo2 = 0;
    double slope = 0;        // per unit ratio, at fixed ctL
    double sensitivity = 0;  // per unit ctL, at fixed ratio
    double drift = 0;        // of the speciation's root, per unit ratio
    bool known = false;      // all finite, and the search ended beside the root or pinned
    bool pinned = false;     // the search ended on the last of pinnedtrials
    unsigned floored = 0;    // the end-members whose ideal activity is floored, by bit
    std::vector<double> trialresiduals;  // at pinnedtrials, when pinned
};

// The end-members whose ideal activity, negative, is floored at ctL proportion x.
unsigned flooredat(const realvec& b, double x) {
    realvec X, a;
    idealactivities(b, x, X, a, false);
    unsigned mask = 0;
    for (int j = 1; j <= endmembercount; ++j)
        if (a[j] == 0.001) mask |= 1u << j;
    return mask;
}

// From the calculation at the ratio: its log fO2, bulk proportions and the
// search's last ctL proportion.
Anchor anchorat(const Melt& melt, const Slopes& slopes, double ratio, double logfo2, const realvec& b, double x) {
    Anchor a;
    a.ratio = ratio;
    a.logfo2 = logfo2;
    const double cell = 2 * halfcell, dr = step / 4;
    ModelState next = modelstate(melt, ratio + dr);
    preparecalc(next);
    double g0, r0, g1, r1, g2, r2;
    slopes.at(b, x, g0, r0);
    slopes.at(b, x + cell, g1, r1);
    slopes.at(next.xbulk, x, g2, r2);
    const double rx = (r1 - r0) / cell;
    a.slope = (g2 - g0) / dr;
    a.sensitivity = (g1 - g0) / cell;
    a.drift = -((r2 - r0) / dr) / rx;
    // A floor makes the residual jump where an activity turns negative: the
    // search may then end on either side, and nothing here says which. Only
    // where no floor comes or goes over the whole bracket is the model smooth.
    a.floored = flooredat(b, speciationlowest);
    const bool finite = std::isfinite(logfo2) && std::isfinite(a.slope) && std::isfinite(a.sensitivity) &&
                        a.floored == flooredat(b, speciationhighest);
    a.pinned = x == pinnedtrials.back();
    if (a.pinned) {
        for (double trial : pinnedtrials) {
            double g, r;
            slopes.at(b, trial, g, r);
            a.trialresiduals.push_back(r);
        }
        a.known = finite;
        return a;
    }
    const double root = x - r0 / rx;
    a.known = finite && std::isfinite(a.drift) && std::abs(root - x) <= 1.5 * halfcell &&
              root > speciationlowest + cell && root < speciationhighest - cell;
    return a;
}

Anchor anchorat(const Melt& melt, const Slopes& slopes, const Result& r) {
    realvec b;
    for (int j = 1; j <= endmembercount; ++j) b[j] = r.xbulk[j];
    return anchorat(melt, slopes, r.ratio, r.logfo2, b, r.X[ctL]);
}

Anchor anchorat(const Melt& melt, const Slopes& slopes, double ratio) {
    ModelState s = modelstate(melt, ratio);
    calcmodel(s);
    return anchorat(melt, slopes, ratio, s.logfo2, s.xbulk, s.X[ctL]);
}

// How far log fO2 can move against its slope over one step: the ctL cells
// it may cross, times its sensitivity to ctL.
// Pinned, it does not move.
double noise(const Anchor& a) {
    return a.pinned ? 0 : (std::abs(a.drift) * step + 2 * halfcell) * std::abs(a.sensitivity);
}

// Whether the search stays pinned at every ratio from a to b: at each trial
// the residual keeps one sign at both, twice as far from 0 as it moves between them.
bool staypinned(const Anchor& a, const Anchor& b) {
    if (!a.pinned || !b.pinned) return false;
    const double sign = a.trialresiduals.front() > 0 ? 1 : -1;
    double nearest = INFINITY, moved = 0;
    for (std::size_t k = 0; k < pinnedtrials.size(); ++k) {
        const double ra = sign * a.trialresiduals[k], rb = sign * b.trialresiduals[k];
        if (!(ra > 0 && rb > 0)) return false;
        nearest = std::min({nearest, ra, rb});
        moved = std::max(moved, std::abs(ra - rb));
    }
    return nearest > 2 * moved;
}

// +1 or -1 when every step from a to b goes that way beyond doubt; 0 otherwise.
int direction(const Anchor& a, const Anchor& b) {
    if (!a.known || !b.known || !(a.slope * b.slope > 0)) return 0;
    if (a.floored != b.floored || a.pinned != b.pinned || (a.pinned && !staypinned(a, b))) return 0;
    const double low = std::min(std::abs(a.slope), std::abs(b.slope));
    const double high = std::max(std::abs(a.slope), std::abs(b.slope));
    const double secant = std::abs(b.logfo2 - a.logfo2) / (b.ratio - a.ratio);
    const bool agrees = (b.logfo2 > a.logfo2) == (a.slope > 0) && secant >= low / 2 && secant <= 2 * high;
    if (high > 3 * low || !agrees || !(step * low > 4 * std::max(noise(a), noise(b)))) return 0;
    return a.slope > 0 ? 1 : -1;
}

// Steps between anchors at most this many ratios apart are judged on exact values.
constexpr int exactspan = 8;

double exactlogfo2(const Melt& melt, double ratio) {
    ModelState s = modelstate(melt, ratio);
    calcmodel(s);
    return s.logfo2;
}

}  // namespace

const std::vector<double>& turnratios() {
    static const std::vector<double> ratios = [] {
        std::vector<double> r(turnpoints);
        for (int i = 0; i < turnpoints; ++i) r[i] = turnslowest + (turnshighest - turnslowest) * i / (turnpoints - 1);
        return r;
    }();
    return ratios;
}

std::vector<Turn> curveturns(const Melt& melt, const std::array<Result, tablerows>& table) {
    const std::vector<double>& ratios = turnratios();
    const Slopes slopes(melt);

    // Each step between neighbouring ratios: -1 undecided, else whether log fO2 rises.
    const auto fullscan = [&] { return turns(ratios, logfo2curve(melt, ratios)); };
    std::vector<signed char> rising(turnpoints - 1, -1);
    // Every step with both ends in [from, to].
    const auto setsteps = [&](double from, double to, bool up) {
        const auto first = std::lower_bound(ratios.begin(), ratios.end(), from) - ratios.begin();
        const auto end = std::upper_bound(ratios.begin(), ratios.end(), to) - ratios.begin();
        for (auto i = first; i + 1 < end; ++i) rising[i] = up;
    };
    struct Span {
        double from, to;
        signed char rising;
    };
    std::vector<Span> decided;
    std::vector<std::pair<Anchor, Anchor>> pending;
    for (std::size_t k = tablerows - 1; k > 0; --k)
        pending.emplace_back(anchorat(melt, slopes, table[k - 1]), anchorat(melt, slopes, table[k]));
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (!std::isfinite(a.logfo2) || !std::isfinite(b.logfo2)) return fullscan();
        if (const int d = direction(a, b)) {
            setsteps(a.ratio, b.ratio, d > 0);
            decided.push_back({a.ratio, b.ratio, static_cast<signed char>(d > 0)});
            continue;
        }
        // The ratios strictly inside; halved at the middle one while many.
        const int first = static_cast<int>(std::upper_bound(ratios.begin(), ratios.end(), a.ratio) - ratios.begin());
        const int last = static_cast<int>(std::lower_bound(ratios.begin(), ratios.end(), b.ratio) - ratios.begin()) - 1;
        if (last - first + 1 <= exactspan) continue;
        const Anchor mid = anchorat(melt, slopes, ratios[(first + last) / 2]);
        pending.emplace_back(mid, b);
        pending.emplace_back(a, mid);
    }
    // A step across an anchor between two spans going the same way goes that way.
    std::sort(decided.begin(), decided.end(), [](const Span& x, const Span& y) { return x.from < y.from; });
    for (std::size_t k = 0; k + 1 < decided.size(); ++k)
        if (decided[k].to == decided[k + 1].from && decided[k].rising == decided[k + 1].rising)
            setsteps(decided[k].from, decided[k + 1].to, decided[k].rising);

    // The rest from the exact values.
    std::vector<double> values(turnpoints);
    std::vector<bool> have(turnpoints);
    const auto value = [&](int i) {
        if (!have[i]) values[i] = exactlogfo2(melt, ratios[i]);
        have[i] = true;
        return values[i];
    };
    for (int i = 0; i + 1 < turnpoints; ++i) {
        if (rising[i] >= 0) continue;
        const double here = value(i), next = value(i + 1);
        // Points that are no number are passed over: only the full scan says what that does.
        if (!std::isfinite(here) || !std::isfinite(next)) return fullscan();
        rising[i] = next > here;
    }

    std::vector<Turn> found;
    for (std::size_t i = 0; i < rising.size(); ++i)
        if (i == 0 ? !rising[i] : rising[i] != rising[i - 1]) found.push_back({ratios[i], rising[i] == 0});
    return found;
}

}  // namespace quorvex
