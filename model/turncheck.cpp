#include "model/turncheck.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "model/calcmodel.h"
#include "model/lanes.h"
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
const double cell = 2 * halfcell;

// The model in double precision for how log fO2 and the speciation's
// residual move: the same ideal activities, and RT ln gamma_k as the
// quadratic form it is in the size-weighted fractions phi,
// -alpha_k (phi.B phi / 2 - (B phi)_k) with B_ij = 2 W_ij / (alpha_i + alpha_j).
// X = (1 + 0.75 x) b + x d, d taking 1/4 qL and 1 ctL for 1 slL and 1 woL,
// so that B(alpha X) and alpha X.B(alpha X) follow from those of b and d.
class Slopes {
public:
    // What the model needs of bulk proportions b, at any ctL proportion.
    struct Bulk {
        realvec b;
        double sum = 0, bb = 0, bd = 0;  // alpha.b, alpha b.B(alpha b), alpha b.B(alpha d)
        double Bb[endmembercount + 1];   // B(alpha b)
    };

    explicit Slopes(const Melt& melt) {
        ModelState s = modelstate(melt, 0);
        RT_ = static_cast<double>(s.T * gasconstant);
        dg0_ = standardgibbs(s);
        const realmatrix& W = pressureterms(melt.P, endmembercount).W;
        for (int i = 1; i <= endmembercount; ++i)
            for (int j = 1; j <= endmembercount; ++j)
                Balpha_[i][j] = 2 * W[i][j] / (meltsizes[i] + meltsizes[j]) * meltsizes[j];
        realvec d;
        d[qL] = 0.25;
        d[ctL] = 1;
        d[slL] = d[woL] = -1;
        for (int k = 1; k <= endmembercount; ++k) {
            Bd_[k] = 0;
            for (int l = 1; l <= endmembercount; ++l) Bd_[k] += Balpha_[k][l] * d[l];
            dsum_ += meltsizes[k] * d[k];
        }
        for (int k = 1; k <= endmembercount; ++k) dd_ += meltsizes[k] * d[k] * Bd_[k];
    }

    Bulk bulk(const realvec& b) const {
        Bulk u;
        u.b = b;
        for (int k = 1; k <= endmembercount; ++k) {
            u.Bb[k] = 0;
            for (int l = 1; l <= endmembercount; ++l) u.Bb[k] += Balpha_[k][l] * b[l];
            u.sum += meltsizes[k] * b[k];
        }
        for (int k = 1; k <= endmembercount; ++k) {
            u.bb += meltsizes[k] * b[k] * u.Bb[k];
            u.bd += meltsizes[k] * b[k] * Bd_[k];
        }
        return u;
    }

    // log fO2 less its constant part, and the residual, at ctL proportion x.
    void at(const Bulk& u, double x, double& logfo2, double& residual) const { evaluate(u, x, &logfo2, residual); }

    double residual(const Bulk& u, double x) const {
        double r;
        evaluate(u, x, nullptr, r);
        return r;
    }

private:
    void evaluate(const Bulk& u, double x, double* logfo2, double& residual) const {
        const std::array<double, 4> r = reactantactivities(u.b, x);  // qL, ctL, slL, woL
        const double f = 1 + 0.75 * x, total = f * u.sum + x * dsum_;
        const double quadratic = (f * f * u.bb + 2 * f * x * u.bd + x * x * dd_) / (total * total);
        // ln a of two end-members at a time, their divisions in one register.
        const auto lnactivities = [&](int k, double ak, int l, double al) {
            const lanes v = lanes{f * u.Bb[k] + x * Bd_[k], f * u.Bb[l] + x * Bd_[l]} / lanes{total, total};
            const lanes g =
                lanes{meltsizes[k] * (quadratic / 2 - v[0]), meltsizes[l] * (quadratic / 2 - v[1])} / lanes{RT_, RT_};
            return std::pair{std::log(ak) - g[0], std::log(al) - g[1]};
        };
        const auto [lnq, lnct] = lnactivities(qL, r[0], ctL, r[1]);
        const auto [lnsl, lnwo] = lnactivities(slL, r[2], woL, r[3]);
        if (logfo2) {
            realvec X, a;
            idealactivities(u.b, x, X, a, false);
            const auto [lnfa, lnhm] = lnactivities(faL, a[faL], hmL, a[hmL]);
            *logfo2 = -(lnfa - 0.5 * lnq - 4 * lnhm) / ln10;
        }
        residual = dg0_ + RT_ * (0.25 * lnq + lnct - lnsl - lnwo);
    }

    realmatrix Balpha_;  // B_ij alpha_j, as B(alpha v) multiplies out
    double Bd_[endmembercount + 1];  // B(alpha d)
    double dsum_ = 0, dd_ = 0;       // alpha.d, alpha d.B(alpha d)
    double RT_ = 0, dg0_ = 0;
};

// A floor makes the residual jump where a reactant's proportion crosses 0:
// X_qL = 1 - (1 + 0.75 x)(1 - b_qL) + x, X_slL = (1 + 0.75 x) b_slL - x and
// likewise X_woL. Without a jump the residual rises with x (ln x alone
// climbs RT/x); with one it may change sign more than once.
std::array<double, 3> jumps(const realvec& b) {
    return {-b[qL] / (0.25 + 0.75 * b[qL]), b[slL] / (1 - 0.75 * b[slL]), b[woL] / (1 - 0.75 * b[woL])};
}

bool jumpwithin(const realvec& b, double lo, double hi) {
    for (double x : jumps(b))
        if (x >= lo && x <= hi) return true;
    return false;
}

// The end-members whose ideal activity, negative, is floored at ctL proportion x.
unsigned flooredat(const realvec& b, double x) {
    realvec X, a;
    idealactivities(b, x, X, a, false);
    unsigned mask = 0;
    for (int j = 1; j <= endmembercount; ++j)
        if (a[j] == 0.001) mask |= 1u << j;
    return mask;
}

// One halving of the speciation search: its bracket and the residual at its
// midpoint and lower end.
struct Halving {
    double lo, hi, rmid, rlo;
};

// log fO2 at a ratio as the report's calculation gives it, and how it moves.
struct Anchor {
    double ratio = 0;
    double logfo2 = 0;
    Slopes::Bulk bulk;
    double x = 0;            // the search's last ctL proportion
    double slope = 0;        // of log fO2 per unit ratio, at fixed ctL
    double sensitivity = 0;  // of log fO2 per unit ctL, at fixed ratio
    double drift = 0;        // of the speciation's root, per unit ratio
    double root = 0;         // the residual's zero beside x, by its slope there
    unsigned floored = 0;    // at x
    bool finite = false;
    bool oneroot = false;  // one sign change over the whole bracket, x beside it
    // The search retraced in double precision, when it ends where the model's did.
    bool traced = false, retraced = false;
    std::vector<Halving> halvings;
    double rtop = 0;  // the residual at the bracket's top, which the search never evaluates
};

// From the calculation at the ratio: its log fO2, bulk proportions and the
// search's last ctL proportion.
Anchor anchorat(const Melt& melt, const Slopes& slopes, double ratio, double logfo2, const realvec& b, double x) {
    Anchor a;
    a.ratio = ratio;
    a.logfo2 = logfo2;
    a.bulk = slopes.bulk(b);
    a.x = x;
    const double dr = step / 4;
    ModelState next = modelstate(melt, ratio + dr);
    preparecalc(next);
    double g0, r0, g1, r1, g2, r2;
    slopes.at(a.bulk, x, g0, r0);
    slopes.at(a.bulk, x + cell, g1, r1);
    slopes.at(slopes.bulk(next.xbulk), x, g2, r2);
    const double rx = (r1 - r0) / cell;
    a.slope = (g2 - g0) / dr;
    a.sensitivity = (g1 - g0) / cell;
    a.drift = -((r2 - r0) / dr) / rx;
    a.root = x - r0 / rx;
    a.floored = flooredat(b, x);
    a.finite = std::isfinite(logfo2) && std::isfinite(a.slope) && std::isfinite(a.sensitivity) &&
               std::isfinite(a.drift) && std::isfinite(a.root);
    // With no jump inside the bracket the residual rises throughout, and the
    // search follows its one root.
    a.oneroot = a.finite && !jumpwithin(b, speciationlowest, speciationhighest) &&
                std::abs(a.root - x) <= 1.5 * halfcell && a.root > speciationlowest + cell &&
                a.root < speciationhighest - cell;
    return a;
}

Anchor anchorat(const Melt& melt, const Slopes& slopes, const Result& r) {
    realvec b;
    for (int j = 1; j <= endmembercount; ++j) b[j] = r.xbulk[j];
    return anchorat(melt, slopes, r.ratio, r.logfo2, b, r.X[ctL]);
}

Anchor anchorat(const Melt& melt, const Slopes& slopes, double ratio) {
    ModelState s = modelstate(melt, ratio);
    const double logfo2 = calclogfo2(s);
    return anchorat(melt, slopes, ratio, logfo2, s.xbulk, s.X[ctL]);
}

// The speciation search as bisect runs it, with the double-precision residual.
void retrace(Anchor& a, const Slopes& slopes) {
    if (a.traced) return;
    a.traced = true;
    double lo = speciationlowest, hi = speciationhighest, mid = (lo + hi) * 0.5, last = mid;
    double rlo = slopes.residual(a.bulk, lo);
    while (speciationtolerance < (hi - lo) * 0.5) {
        const double r = slopes.residual(a.bulk, mid);
        a.halvings.push_back({lo, hi, r, rlo});
        last = mid;
        if (r == 0) break;
        if (r * rlo < 0) {
            hi = mid;
        } else {
            lo = mid;
            rlo = r;
        }
        mid = (lo + hi) * 0.5;
    }
    a.rtop = slopes.residual(a.bulk, speciationhighest);
    a.retraced = last == a.x;
}

// Of one sign at both ratios, and twice as far from 0 as it moves between them.
bool keepssign(double ra, double rb) {
    return ra * rb > 0 && std::min(std::abs(ra), std::abs(rb)) > 2 * std::abs(ra - rb);
}

// How far log fO2 can move against its slope over one step: the ctL cells
// it may cross, times its sensitivity to ctL.
double noise(const Anchor& a) { return (std::abs(a.drift) * step + cell) * std::abs(a.sensitivity); }

// How far log fO2 may stray from its slope over a step anywhere from a to b
// through the search's ctL; NaN when the search may jump between roots.
//
// The search's first halvings decide alike at every ratio from a to b when
// the residuals they test keep their signs. If all do, its ctL stays as it
// is. Otherwise, within the bracket the first differing halving starts from,
// the residual rises with no jump and changes sign once: the search ends
// beside that root, and ctL moves with it.
double strayfromslope(const Slopes& slopes, Anchor& a, Anchor& b) {
    const double unknown = NAN;
    if (a.floored != b.floored) return unknown;
    if (a.oneroot && b.oneroot && a.drift * b.drift > 0) return std::max(noise(a), noise(b));
    retrace(a, slopes);
    retrace(b, slopes);
    if (!a.retraced || !b.retraced) return unknown;
    std::size_t k = 0;
    const std::size_t n = std::min(a.halvings.size(), b.halvings.size());
    while (k < n && a.halvings[k].lo == b.halvings[k].lo && a.halvings[k].hi == b.halvings[k].hi &&
           keepssign(a.halvings[k].rmid, b.halvings[k].rmid) && keepssign(a.halvings[k].rlo, b.halvings[k].rlo))
        ++k;
    const bool whole = k == a.halvings.size() && k == b.halvings.size();
    if (!whole && k == n) return unknown;
    // A residual of one sign at a and at b keeps it in between unless a
    // jump passes the trial between the two: where a jump lies moves with
    // the ratio, one way only.
    const std::array<double, 3> ja = jumps(a.bulk.b), jb = jumps(b.bulk.b);
    const auto passed = [&](double x) {
        for (int j = 0; j < 3; ++j)
            if (x >= std::min(ja[j], jb[j]) && x <= std::max(ja[j], jb[j])) return true;
        return false;
    };
    for (std::size_t m = 0; m < std::min(k + 1, n); ++m)
        if (passed(a.halvings[m].lo) || passed(a.halvings[m].hi) || passed((a.halvings[m].lo + a.halvings[m].hi) * 0.5))
            return unknown;
    if (whole) return 0;
    const double lo = a.halvings[k].lo, hi = a.halvings[k].hi;
    if (lo != b.halvings[k].lo || hi != b.halvings[k].hi) return unknown;
    // The residual at the bracket's top: a midpoint already tested, or the top itself.
    const auto top = [&](const Anchor& c) {
        for (std::size_t j = 0; j < k; ++j)
            if ((c.halvings[j].lo + c.halvings[j].hi) * 0.5 == hi) return c.halvings[j].rmid;
        return c.rtop;
    };
    for (const Anchor* c : {&a, &b}) {
        const double rlo = c == &a ? a.halvings[k].rlo : b.halvings[k].rlo;
        if (!(rlo * top(*c) < 0) || jumpwithin(c->bulk.b, lo, hi) || !c->finite ||
            std::abs(c->root - c->x) > 1.5 * halfcell || c->root < lo + cell || c->root > hi - cell)
            return unknown;
    }
    // The root stays inside only while it moves one way: where it turns back
    // it may leave the bracket between the two and the search find another.
    if (!keepssign(top(a), top(b)) || !(a.drift * b.drift > 0)) return unknown;
    return std::max(noise(a), noise(b));
}

// +1 or -1 when every step from a to b goes that way beyond doubt; 0 otherwise.
int direction(const Slopes& slopes, Anchor& a, Anchor& b) {
    if (!a.finite || !b.finite || !(a.slope * b.slope > 0)) return 0;
    const double low = std::min(std::abs(a.slope), std::abs(b.slope));
    const double high = std::max(std::abs(a.slope), std::abs(b.slope));
    const double secant = std::abs(b.logfo2 - a.logfo2) / (b.ratio - a.ratio);
    const bool agrees = (b.logfo2 > a.logfo2) == (a.slope > 0) && secant >= low / 2 && secant <= 2 * high;
    if (high > 10 * low || !agrees) return 0;
    // Rounding in the model's own calculation, far beyond its 1e-14 or so.
    const double stray = strayfromslope(slopes, a, b) + 1e-9;
    if (!(step * low > 4 * stray)) return 0;
    return a.slope > 0 ? 1 : -1;
}

// Anchors with at most this many ratios between them are not halved: the steps
// there are judged on exact values.
constexpr int exactspan = 2;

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
    const auto fullscan = [&] { return turns(ratios, logfo2curve(melt, ratios)); };
    const Slopes slopes(melt);

    // Each step between neighbouring ratios: -1 undecided, else whether log fO2 rises.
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
    std::vector<double> values(turnpoints);  // exact log fO2 where known
    std::vector<char> have(turnpoints);
    std::deque<Anchor> anchors;  // stays where it is as it grows
    std::vector<std::pair<Anchor*, Anchor*>> pending;
    for (const Result& r : table) anchors.push_back(anchorat(melt, slopes, r));
    for (std::size_t k = tablerows - 1; k > 0; --k) pending.emplace_back(&anchors[k - 1], &anchors[k]);
    while (!pending.empty()) {
        Anchor &a = *pending.back().first, &b = *pending.back().second;
        pending.pop_back();
        if (!std::isfinite(a.logfo2) || !std::isfinite(b.logfo2)) return fullscan();
        if (const int d = direction(slopes, a, b)) {
            setsteps(a.ratio, b.ratio, d > 0);
            decided.push_back({a.ratio, b.ratio, static_cast<signed char>(d > 0)});
            continue;
        }
        // The ratios strictly inside; halved at the middle one while many.
        const int first = static_cast<int>(std::upper_bound(ratios.begin(), ratios.end(), a.ratio) - ratios.begin());
        const int last = static_cast<int>(std::lower_bound(ratios.begin(), ratios.end(), b.ratio) - ratios.begin()) - 1;
        if (last - first + 1 <= exactspan) continue;
        const int middle = (first + last) / 2;
        Anchor* mid = &anchors.emplace_back(anchorat(melt, slopes, ratios[middle]));
        values[middle] = mid->logfo2;
        have[middle] = true;
        pending.emplace_back(mid, &b);
        pending.emplace_back(&a, mid);
    }
    // A step across an anchor between two decided spans goes their way: each
    // goes the way of the anchor's own slope.
    std::sort(decided.begin(), decided.end(), [](const Span& x, const Span& y) { return x.from < y.from; });
    for (std::size_t k = 0; k + 1 < decided.size(); ++k) {
        if (decided[k].to != decided[k + 1].from) continue;
        const auto above = std::upper_bound(ratios.begin(), ratios.end(), decided[k].to) - ratios.begin();
        if (above > 0 && above < turnpoints && rising[above - 1] < 0) rising[above - 1] = decided[k].rising;
    }

    // The rest from the exact values.
    const auto value = [&](std::size_t i) {
        if (!have[i]) values[i] = logfo2at(melt, ratios[i]);
        have[i] = true;
        return values[i];
    };
    for (std::size_t i = 0; i + 1 < turnpoints; ++i)
        if (rising[i] < 0) rising[i] = value(i + 1) > value(i);

    // As turns() reads the curve: points that are no number passed over.
    // Inside the decided spans every point is a number.
    std::vector<Turn> found;
    std::size_t last = turnpoints;  // the last point that is a number; none yet
    bool wasrising = true;          // a curve that falls from its first point turns there
    for (std::size_t i = 0; i < turnpoints; ++i) {
        if (have[i] && !std::isfinite(values[i])) continue;
        if (last < turnpoints) {
            const bool up = i == last + 1 ? rising[last] != 0 : value(i) > value(last);
            if (up != wasrising) found.push_back({ratios[last], !up});
            wasrising = up;
        }
        last = i;
    }
    return found;
}

}  // namespace quorvex
