#include "model/montecarlo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <span>

#ifndef QUORVEX_NO_THREADS
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#endif

#include "model/crosschecks.h"
#include "model/iron.h"
#include "model/oxides.h"

namespace quorvex {

namespace {

// Each draw has a stream of its own: a 64-bit Mersenne twister seeded through
// std::seed_seq with the seed, the record and the draw (each as two 32-bit
// halves), so that a draw does not depend on which thread makes it or when.
class DrawStream {
public:
    DrawStream(std::uint64_t seed, long record, long draw) {
        const auto r = static_cast<std::uint64_t>(record), d = static_cast<std::uint64_t>(draw);
        std::seed_seq seeds{seed & 0xffffffffu, seed >> 32, r & 0xffffffffu, r >> 32, d & 0xffffffffu, d >> 32};
        engine_.seed(seeds);
    }

    // A standard normal by Box-Muller from two uniforms in (0, 1], written out
    // rather than std::normal_distribution, whose algorithm is the library's.
    double normal() {
        const double u1 = uniform(), u2 = uniform();
        return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    // 53 random bits, in (0, 1].
    double uniform() { return static_cast<double>((engine_() >> 11) + 1) * 0x1p-53; }

    std::mt19937_64 engine_;
};

// x with noise of deviation d; clipping below at 0 when `positive`.
double noisy(double x, const Deviation& d, double z, bool positive, bool& clipped) {
    const double sd = d.of(x);
    if (sd == 0) return x;  // unchanged to the bit
    const double v = x + sd * z;
    if (positive && v < 0) {
        clipped = true;
        return 0;
    }
    return v;
}

// Summed as offsets from the first value: values all alike give it exactly,
// and the sum of large equal parts loses nothing.
double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x - v.front();
    return v.front() + sum / static_cast<double>(v.size());
}

// The q-quantile of sorted values, linear between the order statistics.
double quantile(const std::vector<double>& sorted, double q) {
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double frac = at - static_cast<double>(below);
    // Equal neighbours give their value exactly.
    if (sorted[below] == sorted[above]) return sorted[below];
    return sorted[below] + (sorted[above] - sorted[below]) * frac;
}

}  // namespace

Draw drawmelt(const Melt& melt, const MonteCarlo& settings, long record, long draw) {
    DrawStream stream(settings.seed, record, draw);
    double z[oxidecount + 1];
    for (int i = 1; i <= oxidecount; ++i) z[i] = stream.normal();
    const double zfeotot = stream.normal(), zfe3 = stream.normal(), zP = stream.normal(), zT = stream.normal();
    // The models' errors last, so that the inputs are drawn as without them.
    PerModel zmodel;
    for (double& z : zmodel) z = stream.normal();

    const Deviations& own = melt.deviations;
    Draw d{melt, melt.ownratio, false};
    bool oxideschanged = false;
    OxideValues wt = melt.oxidewt;
    for (int i = 1; i <= oxidecount; ++i) {
        if (i == FeO || i == Fe2O3) continue;
        wt[i] = noisy(wt[i], own.oxides[i].value_or(settings.oxides), z[i], true, d.clipped);
        oxideschanged |= wt[i] != melt.oxidewt[i];
    }
    // Iron as analysed apart: its total, and how much of it is ferric.
    const double feotot = noisy(melt.feotot, own.feotot.value_or(settings.oxides), zfeotot, true, d.clipped);
    const Deviation fe3 = own.fe3.value_or(settings.fe3);
    if (fe3.of(melt.ownratio) != 0) {
        const double r = melt.ownratio + fe3.of(melt.ownratio) * zfe3;
        d.ratio = std::clamp(r, 0.0, 1.0);
        d.clipped |= d.ratio != r;
    }
    if (oxideschanged || feotot != melt.feotot || d.ratio != melt.ownratio) {
        wt[FeO] = feoatratio(feotot, d.ratio);
        wt[Fe2O3] = fe2o3atratio(feotot, d.ratio);
        d.melt = makemelt(melt.title, melt.P, celsius(melt), wt, melt.origin, melt.minorwt);
        d.melt.deviations = melt.deviations;
        d.melt.measuredlogfo2 = melt.measuredlogfo2;
    }
    d.melt.P = noisy(melt.P, own.P.value_or(settings.P), zP, true, d.clipped);
    d.melt.T = noisy(melt.T, own.T.value_or(settings.T), zT, false, d.clipped);
    for (std::size_t i = 0; i < comparedmodels; ++i)
        d.modelerror[i] = settings.modelsd[i] == 0 ? 0 : settings.modelsd[i] * zmodel[i];
    return d;
}

Spread spreadof(double nominal, std::vector<double> values) {
    Spread s;
    s.nominal = nominal;
    std::erase_if(values, [](double v) { return std::isnan(v); });
    s.count = static_cast<long>(values.size());
    if (values.empty()) {
        s.mean = s.sd = s.p16 = s.p50 = s.p84 = std::numeric_limits<double>::quiet_NaN();
        return s;
    }
    s.mean = mean(values);
    double squares = 0;
    for (double v : values) squares += (v - s.mean) * (v - s.mean);
    s.sd = values.size() > 1 ? std::sqrt(squares / static_cast<double>(values.size() - 1)) : 0;
    std::sort(values.begin(), values.end());
    s.p16 = quantile(values, 0.16);
    s.p50 = quantile(values, 0.50);
    s.p84 = quantile(values, 0.84);
    return s;
}

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();

// x on a curve raised by e; x itself, to the bit, for no error.
double raised(double x, double e) { return e == 0 ? x : x + e; }

// The ratio at which the melt meets the target nearest `nominalroot` (the
// first when that is NaN): of several roots, the one on the nominal root's
// branch. NaN when it meets it nowhere.
double nearestroot(const Melt& melt, const Target& target, double nominalroot) {
    const TargetSolution found = solvetarget(melt, target);
    if (found.roots.empty()) return nan;
    const Result* nearest = &found.roots.front();
    for (const Result& root : found.roots)
        if (std::abs(root.ratio - nominalroot) < std::abs(nearest->ratio - nominalroot)) nearest = &root;
    return nearest->ratio;
}

// What the models give for the melt at result r's ratio; with a target, the
// ratio `root` at which the thermodynamic model meets it.
DrawnValues valuesat(const Melt& melt, const Result& r, const Target* target, double root) {
    namespace q = drawnquantity;
    const std::span<const EmpiricalModel> models = empiricalmodels();
    DrawnValues v;
    v.fill(nan);
    v[q::logfo2] = r.logfo2;
    v[q::delqfm] = r.delqfm;
    v[q::delnno] = r.delnno;
    v[q::delcco] = r.delcco;
    v[q::ovalue] = static_cast<double>(r.ovalue);
    for (std::size_t i = 0; i < empiricalcount; ++i) v[q::empiricallogfo2 + i] = models[i].logfo2(melt, r.ratio);
    if (target) {
        v[q::targetratio] = root;
        const double level = targetlogfo2(melt, *target);
        for (std::size_t i = 0; i < empiricalcount; ++i) v[q::empiricalratio + i] = models[i].ratio(melt, level);
    }
    return v;
}

// Draw `draw` of the melt (its record number in its origin); with a target,
// its root nearest `nominalroot`. A model's error raises its whole curve of
// log fO2 against the ratio: its log fO2 and offsets by the error, and the
// target is met where the curve without it meets the target less the error.
DrawOutcome drawoutcome(const Melt& melt, const MonteCarlo& settings, long draw, const Target* target,
                        double nominalroot) {
    namespace q = drawnquantity;
    DrawOutcome o{drawmelt(melt, settings, melt.origin.record, draw), {}, {}};
    const Melt& m = o.draw.melt;
    const PerModel& error = o.draw.modelerror;
    o.inputs = valuesat(m, evaluate(m, o.draw.ratio), target, target ? nearestroot(m, *target, nominalroot) : nan);

    DrawnValues& all = o.total;
    all = o.inputs;
    for (std::size_t k : {q::logfo2, q::delqfm, q::delnno, q::delcco}) all[k] = raised(all[k], error[0]);
    for (std::size_t i = 0; i < empiricalcount; ++i)
        all[q::empiricallogfo2 + i] = raised(all[q::empiricallogfo2 + i], error[i + 1]);
    if (!target) return o;
    if (error[0] != 0) {
        Target lowered = *target;
        lowered.value -= error[0];
        all[q::targetratio] = nearestroot(m, lowered, nominalroot);
    }
    const double level = targetlogfo2(m, *target);
    for (std::size_t i = 0; i < empiricalcount; ++i)
        if (error[i + 1] != 0) all[q::empiricalratio + i] = empiricalmodels()[i].ratio(m, level - error[i + 1]);
    return o;
}

}  // namespace

Spreads montecarlo(const Melt& melt, const Result& nominal, const MonteCarlo& settings, const Target* target,
                   const TargetSolution* solution, std::vector<DrawOutcome>* outcomes, const std::atomic<bool>* stop) {
    const std::size_t n = static_cast<std::size_t>(std::max(0L, settings.draws));
    // Quantity q of draw k at [q][k], from the inputs and with the models' error.
    std::array<std::vector<double>, drawnquantity::count> inputs, total;
    for (std::size_t q = 0; q < drawnquantity::count; ++q) {
        inputs[q].assign(n, nan);
        total[q].assign(n, nan);
    }
    std::vector<char> clipped(n);
    const double nominalroot = solution && !solution->roots.empty() ? solution->roots.front().ratio : nan;
    if (outcomes) outcomes->assign(n, DrawOutcome{});
    // Each block of draws writes its own slots.
    const auto drawblock = [&](std::size_t begin, std::size_t end) {
        if (stop && stop->load(std::memory_order_relaxed)) return;
        for (std::size_t k = begin; k != end; ++k) {
            const DrawOutcome o = drawoutcome(melt, settings, static_cast<long>(k), target, nominalroot);
            clipped[k] = o.draw.clipped;
            for (std::size_t q = 0; q < drawnquantity::count; ++q) {
                inputs[q][k] = o.inputs[q];
                total[q][k] = o.total[q];
            }
            if (outcomes) (*outcomes)[k] = o;
        }
    };
#ifdef QUORVEX_NO_THREADS
    // A build without threads (WebAssembly, whose page runs a worker per core).
    for (std::size_t k = 0; k < n; k += 8) drawblock(k, std::min(n, k + 8));
#else
    // On every thread of the arena the caller runs in.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, n, 8),
                      [&](const tbb::blocked_range<std::size_t>& range) { drawblock(range.begin(), range.end()); });
#endif
    Spreads s;
    s.draws = static_cast<long>(n);
    s.clipped = std::count(clipped.begin(), clipped.end(), 1);
    s.targeted = target != nullptr;
    const DrawnValues nominals = valuesat(melt, nominal, target, nominalroot);
    for (std::size_t q = 0; q < drawnquantity::count; ++q) {
        s.inputs[q] = spreadof(nominals[q], std::move(inputs[q]));
        s.total[q] = spreadof(nominals[q], std::move(total[q]));
    }
    return s;
}

}  // namespace quorvex
