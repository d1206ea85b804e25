#include "run/recordspread.h"

#ifndef QUORVEX_NO_THREADS
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#endif

#include <cmath>

#include "model/evaluate.h"

RecordSpread spreadrecord(const quorvex::Melt& melt, const quorvex::MonteCarlo& settings,
                          const std::vector<double>& ratios, const std::optional<quorvex::Target>& target,
                          const quorvex::TargetSolution& solution) {
    const auto draws = static_cast<std::size_t>(std::max(settings.draws, 0L));
    // Row k holds draw k's curve: the same numbers whatever the threads.
    std::vector<std::vector<double>> curves(draws);
    const auto drawcurve = [&](std::size_t k) {
        curves[k] = quorvex::logfo2curve(quorvex::drawmelt(melt, settings, melt.origin.record, static_cast<long>(k)).melt, ratios);
    };
#ifdef QUORVEX_NO_THREADS
    for (std::size_t k = 0; k < draws; ++k) drawcurve(k);  // a build without threads: the page's worker
#else
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, draws, 8), [&](const tbb::blocked_range<std::size_t>& range) {
        for (std::size_t k = range.begin(); k != range.end(); ++k) drawcurve(k);
    });
#endif
    const std::vector<double> nominal = quorvex::logfo2curve(melt, ratios);

    RecordSpread spread;
    std::vector<double> values(draws);
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        for (std::size_t k = 0; k < draws; ++k) values[k] = curves[k][i];
        const quorvex::Spread s = quorvex::spreadof(nominal[i], values);
        if (s.count == 0 || !std::isfinite(s.p16) || !std::isfinite(s.p84)) continue;
        spread.ratios.push_back(ratios[i]);
        spread.p16.push_back(s.p16);
        spread.p84.push_back(s.p84);
    }
    const bool solved = target && solution.found();
    spread.spreads = quorvex::montecarlo(melt, quorvex::evaluate(melt, melt.ownratio), settings, solved ? &*target : nullptr,
                                         solved ? &solution : nullptr);
    return spread;
}

std::vector<double> plotratios() {
    std::vector<double> ratios(curvepoints);
    for (int i = 0; i < curvepoints; ++i)
        ratios[i] = curvelow * std::pow(curvehigh / curvelow, static_cast<double>(i) / (curvepoints - 1));
    ratios.front() = curvelow;
    ratios.back() = curvehigh;
    return ratios;
}

std::vector<double> bandratios(const std::vector<double>& ratios, std::size_t count) {
    if (ratios.size() <= count || count < 2) return ratios;
    std::vector<double> some(count);
    for (std::size_t i = 0; i < count; ++i) some[i] = ratios[i * (ratios.size() - 1) / (count - 1)];
    return some;
}
