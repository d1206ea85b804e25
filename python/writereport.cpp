/*
 * Writes the report of a frame's melts in batches, each evaluated in parallel and then written in
 * order by one thread.
 */
#include "writereport.h"

#include <algorithm>
#include <vector>

#include "parallel.h"
#include "run/report.h"
#include "run/reportfile.h"

namespace py = pybind11;

namespace {

// Melts evaluated at once: every thread busy, memory flat however many melts.
constexpr std::size_t meltsatonce = 1024;

}  // namespace

void writereport(const py::tuple& frame, const std::string& path, int jobs) {
    const std::vector<quorvex::Melt> melts = meltsfrom(frame);
    // The melts are C++ values by now, so the rest needs no Python.
    py::gil_scoped_release nogil;
    OutputFile report(path);
    writeheader(report.stream());
    // Reused by every batch, so results never pile up beyond one batch.
    std::vector<quorvex::RecordResults> results(std::min(meltsatonce, melts.size()));
    for (std::size_t first = 0; first < melts.size(); first += meltsatonce) {
        // The last batch may be short: 2500 melts go as 1024, 1024 and 452.
        const std::size_t count = std::min(meltsatonce, melts.size() - first);
        forevery(count, jobs, [&](std::size_t i) { results[i] = quorvex::evaluaterecord(melts[first + i]); });
        for (std::size_t i = 0; i < count; ++i) writerecord(report.stream(), melts[first + i], results[i]);
    }
    report.close();
}
