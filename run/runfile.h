#pragma once
// One run: a composition file in, its report out, record by record.
#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "model/montecarlo.h"
#include "model/path.h"
#include "model/targetsolver.h"
#include "run/meltsource.h"
#include "run/runobserver.h"
#include "run/tablesource.h"

struct RunSettings {
    // Threads that evaluate records; 1 evaluates them on the calling thread.
    int jobs = 1;
    // Solved for every record when given; the observer hears of each solution.
    std::optional<quorvex::Target> target = {};
    // After each record is written: records so far and bytes of the input read.
    std::function<void(long records, std::uint64_t bytes)> progress = {};
    // Set from any thread to stop the run before its next record: it then
    // raises RunCancelled, having written every record before. A record
    // being drawn within its uncertainties stops at once and is not written.
    const std::atomic<bool>* cancel = nullptr;
    // How a spreadsheet given as input is read.
    TableSettings table;
    // When given, every record is drawn within its uncertainties and the
    // observer hears of the spreads; the report stays as it is.
    std::optional<quorvex::MonteCarlo> montecarlo = {};
    // When given, every record is carried along the path and the observer
    // hears of its steps; the report stays as it is.
    std::optional<quorvex::PathSettings> path = {};
};

// Records evaluated at once per thread: enough to keep every thread busy,
// few enough that memory stays flat however long the file.
inline constexpr int recordsinflight = 8;

// Reads the composition file `in` from its names line to the end marker and
// writes every record's block and table to the report `out`, which already
// holds the header. `inname` names the input in messages. Raises a RunError on
// input that does not fit the layout, after writing every record before it; a
// report that cannot be written raises what its stream raises. An observer,
// when given, hears of the input's oddities and sees every record with its
// results. The report and what the observer hears are the same for any number
// of jobs.
void runfile(std::istream& in, const std::string& inname, std::ostream& out, RunObserver* observer = nullptr,
             const RunSettings& settings = {});

// The same for the records of any source: a composition file's reader, or a
// spreadsheet's.
void runfile(MeltSource& source, std::ostream& out, RunObserver* observer = nullptr, const RunSettings& settings = {});
