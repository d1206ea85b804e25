// Draws per second: many draws of one record (spread over the cores by the
// draws themselves), and many records of fewer draws (as a run makes them).
#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <vector>

#include "model/montecarlo.h"

namespace {

quorvex::Melt basalt(int variant) {
    quorvex::OxideValues wt;
    const double values[] = {50.2, 1.6, 14.9, 0.05, 1.5, 8.1, 0.17, 7.7, 11.4, 2.7, 0.16, 0.3};
    for (int i = 1; i <= oxidecount; ++i) wt[i] = values[i - 1];
    wt[1] += 0.1 * (variant % 10);
    quorvex::Melt melt = quorvex::makemelt("basalt", 1 + variant % 20, 1100 + variant % 97, wt);
    melt.origin.record = variant + 1;
    return melt;
}

// range(0): threads; range(1): records; range(2): draws per record.
void BM_montecarlo(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::vector<quorvex::Melt> melts;
    for (int i = 0; i < state.range(1); ++i) melts.push_back(basalt(i));
    quorvex::MonteCarlo settings;
    settings.draws = state.range(2);
    tbb::task_arena arena(threads);
    for (auto _ : state)
        arena.execute([&] {
            for (const quorvex::Melt& melt : melts)
                benchmark::DoNotOptimize(quorvex::montecarlo(melt, quorvex::evaluate(melt, melt.ownratio), settings));
        });
    state.counters["draws/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(1) * state.range(2)),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_montecarlo)
    ->ArgNames({"threads", "records", "draws"})
    ->Args({1, 1, 10000})
    ->Args({2, 1, 10000})
    ->Args({1, 1000, 100})
    ->Args({2, 1000, 100})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
