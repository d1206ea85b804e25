#pragma once
// A record's path as a spreadsheet, in the export's vocabulary: a row per
// record, path point and result (closed: the one at the melt's own ratio;
// buffered: one per ratio meeting the target, or one without numbers but the
// point and the empirical models' answers where none does, saying why in its
// diagnostics). The same cells as the export writes for the same numbers;
// the Python module's frames have these columns and numbers.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "model/path.h"

// One row of a record's path.
struct PathRow {
    long step = 0;  // the point's place on the path, from 1
    const quorvex::PathStep* at = nullptr;
    const quorvex::Result* result = nullptr;  // nullptr: no ratio meets the target there
    const quorvex::PathSettings* settings = nullptr;
};

// The rows of a record's path, in order.
std::vector<PathRow> pathrows(const std::vector<quorvex::PathStep>& steps, const quorvex::PathSettings& settings);

struct PathColumn {
    std::string name;
    std::function<double(const PathRow&)> value;  // NaN: an empty cell
};

// The columns of numbers, in order: path_step, P_kbar, T_C, the model's
// results, the iron split, the offsets from the published buffers, then each
// empirical model's log fO2 at the row's ratio and, buffered, its ratio for
// the target, a model without a pressure term named with _1bar
// (logfO2_B2018_1bar).
const std::vector<PathColumn>& pathnumbercolumns();

// title, mode and target, the numbers, and diagnostics last.
std::vector<std::string> pathheader();

// "closed" or "buffered".
std::string pathmodename(quorvex::PathMode mode);

// The row's target as the export names it, empty for a closed path.
std::string pathtargetcell(const PathRow& row);

// Why no ratio meets the target, if so, then the point's diagnostics, "; "
// between them.
std::string pathdiagnostics(const PathRow& row);

class PathExport {
public:
    // Writes the header row.
    explicit PathExport(std::ostream& out);
    void record(const quorvex::Melt& melt, const quorvex::PathSettings& settings,
                const std::vector<quorvex::PathStep>& steps);

private:
    std::ostream& out_;
};

// "run1_o.txt" -> "run1_o_path.csv": the path beside its report.
std::string pathcsvname(const std::string& reportpath);
