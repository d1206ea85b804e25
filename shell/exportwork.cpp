// Before any Qt header: Qt's `emit` keyword would break TBB's declarations.
#include <tbb/parallel_for.h>

#include "shell/exportwork.h"

#include <vector>

#include "run/csvexport.h"
#include "run/reportfile.h"
#include "textio/errors.h"

namespace {
// Records evaluated at once: each batch's results, a few megabytes, are written before the next.
constexpr std::size_t batch = 1024;
}

Job::Work exportwork(std::string path, const RunRecords& records, ExportedRun run) {
    return [path = std::move(path), &records, run = std::move(run)](const std::atomic<bool>& cancel, Job::Progress& progress) {
        // Not closed, the new file goes: whatever the path held stays.
        OutputFile out(path);
        CsvExport csv(out.stream());
        std::vector<quorvex::RecordResults> results(batch);
        for (std::size_t first = 0; first < records.size(); first += batch) {
            if (cancel) throw RunCancelled();
            const std::size_t n = std::min(batch, records.size() - first);
            tbb::parallel_for(std::size_t(0), n, [&](std::size_t i) { results[i] = quorvex::evaluaterecord(records[first + i].melt); });
            for (std::size_t i = 0; i < n; ++i) csv.record(records[first + i].melt, results[i]);
            progress.records = static_cast<long>(first + n);
        }
        out.close();
        writeprovenance(path, run.settings, run.models, {run.input}, "results");
    };
}
