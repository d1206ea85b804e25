// Cost of one model calculation on a typical basalt.
#include <benchmark/benchmark.h>

#include "model/calcmodel.h"
#include "model/oxides.h"

static void BM_calcmodel_basalt(benchmark::State& state) {
    ModelState s;
    initoxides(s);
    const double wt[] = {50.2, 1.6, 14.9, 0.0, 1.5, 8.1, 0.17, 7.7, 11.4, 2.7, 0.16, 0.3};
    double sum = 0;
    for (double w : wt) sum += w;
    for (int i = 1; i <= 12; ++i) s.oxidewt[i] = wt[i - 1] * 100 / sum;
    s.P = 10;
    s.T = 1200 + 273;
    s.feoin = s.oxidewt[FeO];
    s.fe2o3in = s.oxidewt[Fe2O3];
    s.feotot = s.fe2o3in / 1.11114 + s.feoin;
    s.fe3ratio = 0.15;
    for (auto _ : state) {
        calcmodel(s);
        benchmark::DoNotOptimize(s.logfo2);
    }
}
BENCHMARK(BM_calcmodel_basalt);
