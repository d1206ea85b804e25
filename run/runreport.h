#pragma once
// A whole run on files: the composition file or spreadsheet in, its report written beside it.
#include <string>

#include "run/runfile.h"
#include "table/tableerror.h"

// Rows of a spreadsheet skipped: raised once the report of every other row,
// and whatever the observer wrote of them, is complete and in place.
class RowsSkipped : public TableError {
public:
    RowsSkipped(const std::string& what, std::string reportpath)
        : TableError(what), reportpath_(std::move(reportpath)) {}
    const std::string& reportpath() const { return reportpath_; }

private:
    std::string reportpath_;
};

// Opens `infilename`, writes the header and every record to its report, which
// then replaces any file of that name, and returns the report's path. Raises a
// RunError naming the path and the reason when a file cannot be opened,
// created or written, when the input is its own report, or the input does not
// fit the layout; any earlier report of that name is then left as it was.
// Raises RowsSkipped, its report in place, when rows of a spreadsheet were
// skipped.
std::string runreport(const std::string& infilename, RunObserver* observer = nullptr,
                      const RunSettings& settings = {});
