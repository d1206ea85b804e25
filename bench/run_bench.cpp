// Whole-run throughput and memory: a generated composition file of many
// records through the run into a report that is thrown away.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "run/runfile.h"

namespace {

// A basalt whose values vary a little from record to record.
std::string generated(int records) {
    std::string text = "SiO2 TiO2 Al2O3 Cr2O3 Fe2O3 FeO MnO MgO CaO Na2O K2O H2O\n";
    for (int i = 0; i < records; ++i) {
        const int v = i % 97;
        text += "sample " + std::to_string(i) + "\n" + std::to_string(1 + v % 20) + " " + std::to_string(1100 + v) +
                " 50." + std::to_string(v % 10) + " 1.6 14.9 0.05 1." + std::to_string(v % 7) + " 8.1 0.17 7.7 11.4 2.7 0.16 0.3\n";
    }
    return text + "*\n";
}

// A report sink that only counts.
struct CountingBuffer : std::streambuf {
    std::size_t bytes = 0;
    std::streamsize xsputn(const char*, std::streamsize n) override {
        bytes += static_cast<std::size_t>(n);
        return n;
    }
    int overflow(int c) override {
        ++bytes;
        return c;
    }
};

void BM_run_records(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    const std::string input = generated(records);
    for (auto _ : state) {
        std::istringstream in(input);
        CountingBuffer sink;
        std::ostream out(&sink);
        ModelState s;
        runfile(s, in, "generated.txt", out, "generated_o.txt");
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetItemsProcessed(state.iterations() * records);
}

}  // namespace

BENCHMARK(BM_run_records)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
