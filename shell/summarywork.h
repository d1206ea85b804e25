#pragma once
// The summary table as the window writes it, on a job's thread: a row per
// record of the run, the bytes quorvex-batch --summary writes for the same
// file and options (the records drawn with the same seed), with the same
// provenance beside it. A cancelled export leaves any earlier file as it was.
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "shell/exportwork.h"

// `records` must outlive the job and stay unchanged while it runs; `run.input`
// is named in every row. `decimals`: every number rounded to that many; none, in full.
Job::Work summarywork(std::string path, const RunRecords& records, ExportedRun run, std::optional<int> decimals);

// The save dialog's filters, which say the decimals as --digits does: in full
// first, then rounded ("Summary table, 3 decimals (*.csv)").
QStringList summaryfilters();
// The decimals a filter of summaryfilters() names; none for full precision.
std::optional<int> filterdecimals(const QString& filter);
