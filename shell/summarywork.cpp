// Before any Qt header: Qt's `emit` keyword would break TBB's declarations.
#include <tbb/parallel_for.h>

#include "shell/summarywork.h"

#include <QRegularExpression>

#include "run/recordrun.h"
#include "run/reportfile.h"
#include "run/summarytable.h"
#include "textio/errors.h"

namespace {
// Records worked out at once: each batch's results, a few megabytes, are written before the next.
constexpr std::size_t batch = 1024;
constexpr int mostdecimals = 4;
}  // namespace

Job::Work summarywork(std::string path, const RunRecords& records, ExportedRun run, std::optional<int> decimals) {
    return [path = std::move(path), &records, run = std::move(run), decimals](const std::atomic<bool>& cancel,
                                                                             Job::Progress& progress) {
        // The path is no column of the summary: not carried along.
        RunSettings settings = run.settings;
        settings.path.reset();
        settings.cancel = &cancel;
        OutputFile out(path);
        SummaryTable table(out.stream(), decimals, settings.montecarlo.has_value(), settings.target);
        std::vector<RecordRun> runs(batch);
        for (std::size_t first = 0; first < records.size(); first += batch) {
            const std::size_t n = std::min(batch, records.size() - first);
            tbb::parallel_for(std::size_t(0), n, [&](std::size_t i) { runs[i] = runrecord(records[first + i].melt, settings); });
            // Draws stop at once when cancelled, their spreads cut short: none of them is written.
            if (cancel) throw RunCancelled();
            for (std::size_t i = 0; i < n; ++i) {
                const RecordRun& done = runs[i];
                if (done.spreads) table.nextspreads(*done.spreads);
                table.record(run.input.file, records[first + i].melt, done.results, done.target ? &*done.target : nullptr);
            }
            progress.records = static_cast<long>(first + n);
        }
        out.close();
        writeprovenance(path, run.settings, run.models, {run.input}, "summary");
    };
}

QStringList summaryfilters() {
    QStringList filters{"Summary table, full precision (*.csv)"};
    for (int decimals = 1; decimals <= mostdecimals; ++decimals)
        filters << QString("Summary table, %1 decimal%2 (*.csv)").arg(decimals).arg(decimals == 1 ? "" : "s");
    return filters;
}

std::optional<int> filterdecimals(const QString& filter) {
    const QRegularExpressionMatch match = QRegularExpression(", (\\d+) decimals? \\(").match(filter);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toInt();
}
