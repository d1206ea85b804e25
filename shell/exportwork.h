#pragma once
// The CSV export as the window makes it, on a job's thread: every record
// evaluated again, on every core, and written in file order. The same bytes
// as the batch command's --csv, with the same provenance beside it. A
// cancelled export leaves any earlier file of that name as it was.
#include <string>

#include "run/provenance.h"
#include "run/runfile.h"
#include "shell/job.h"
#include "shell/recordtable.h"

// What a table the window exports says of the run it comes from, in its provenance.
struct ExportedRun {
    RunSettings settings;  // those the table shows: the conditions given, and for the summary the target, draws and path
    bool models = false;   // the empirical models were part of the run
    InputIdentity input;   // the file run, with the SHA-256 of the bytes it was run from
};

// `records` must outlive the job and stay unchanged while it runs.
Job::Work exportwork(std::string path, const RunRecords& records, ExportedRun run);
