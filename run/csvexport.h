#pragma once
// The results as a spreadsheet: one row per record and ratio (the record's own
// ratio, then the eleven table ratios), RFC 4180 quoting, numbers in the
// shortest form that reads back to the same double.
#include <ostream>

#include "model/targetsolver.h"
#include "run/runobserver.h"

class CsvExport : public RunObserver {
public:
    explicit CsvExport(std::ostream& out);  // writes the header row
    void record(const ModelState& s) override;
    void row(const ModelState& s) override;
    // A row for the ratio solved for a target fO2; nothing when none was found.
    void targetrow(const ModelState& record, const TargetAnswer& answer);

private:
    void write(const ModelState& s, const char* kind, double ratio, double logfo2, double delqfm, double delnno,
               double delcco, double ovalue);
    std::ostream& out_;
};

// "run1_o.txt" -> "run1_o.csv": the export beside its report.
std::string csvname(const std::string& reportpath);

// A field quoted as RFC 4180 asks when it holds a comma, a quote or a line end.
std::string csvfield(const std::string& text);
