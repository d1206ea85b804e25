// The turn check beside the scan it stands for, and a record's evaluation
// with and without it, on a basalt that rises throughout and a comendite
// whose log fO2 turns twice.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "model/diagnostics.h"
#include "model/evaluate.h"
#include "model/turncheck.h"

namespace {

quorvex::Melt melt(int kind) {
    constexpr std::array<double, 12> basalt = {50.2, 1.6, 14.9, 0.05, 1.5, 8.1, 0.17, 7.7, 11.4, 2.7, 0.16, 0.3};
    constexpr std::array<double, 12> comendite = {73.966, 0.212, 10.529, 0,     1.503, 1.830,
                                                  0.099,  0.048, 0.302,  5.902, 4.236, 3.136};
    quorvex::OxideValues wt;
    for (int i = 1; i <= oxidecount; ++i) wt[i] = (kind == 0 ? basalt : comendite)[i - 1];
    return kind == 0 ? quorvex::makemelt("basalt", 10, 1200, wt) : quorvex::makemelt("comendite", 1.83, 779, wt);
}

std::array<quorvex::Result, quorvex::tablerows> tableof(const quorvex::Melt& m) {
    std::array<quorvex::Result, quorvex::tablerows> table;
    for (std::size_t i = 0; i < quorvex::tablerows; ++i) table[i] = quorvex::evaluate(m, quorvex::tableratios[i]);
    return table;
}

// range(0): 0 basalt, 1 comendite.
void BM_turncheck(benchmark::State& state) {
    const quorvex::Melt m = melt(static_cast<int>(state.range(0)));
    const auto table = tableof(m);
    for (auto _ : state) benchmark::DoNotOptimize(quorvex::curveturns(m, table));
}

// log fO2 at all 1,000 ratios, as the check's reference.
void BM_turnfullscan(benchmark::State& state) {
    const quorvex::Melt m = melt(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvex::turns(quorvex::turnratios(), quorvex::logfo2curve(m, quorvex::turnratios())));
}

// The record as the report has it: its own ratio, the table and the diagnostics.
void BM_record(benchmark::State& state) {
    const quorvex::Melt m = melt(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(quorvex::evaluaterecord(m));
}

// The same twelve evaluations without the diagnostics.
void BM_recordwithoutcheck(benchmark::State& state) {
    const quorvex::Melt m = melt(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(quorvex::evaluate(m, m.ownratio));
        benchmark::DoNotOptimize(tableof(m));
    }
}

}  // namespace

BENCHMARK(BM_turncheck)->Arg(0)->Arg(1);
BENCHMARK(BM_turnfullscan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_record)->Arg(0)->Arg(1);
BENCHMARK(BM_recordwithoutcheck)->Arg(0)->Arg(1);
