#pragma once
// A run as the window makes it, on a job's thread, on every core: the report
// written beside the composition file and indexed for showing, what the
// window keeps of each record, and the input warnings.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "run/inputwarnings.h"
#include "run/provenance.h"
#include "shell/job.h"
#include "shell/recordtable.h"
#include "shell/reportindex.h"
#include "run/tablesource.h"
#include "table/xlsxsheets.h"

struct RunOutput {
    std::string reportpath;
    ReportIndex report;
    RunRecords records;
    std::vector<InputWarning> warnings;  // the first keptwarnings of them
    std::size_t warningcount = 0;
    std::string mapping;  // what a spreadsheet's header was taken to mean
    InputIdentity input;  // the file run, with the SHA-256 of the bytes it was run from
    TableSettings table;  // the sheet and the conditions given for a spreadsheet, not its mapping
};

// Warnings listed at most: a file that warns on every record would otherwise
// hold more in its list than in its results. The count goes on.
inline constexpr std::size_t keptwarnings = 10000;

// What reading a spreadsheet before its run gives: its header mapped, or, for
// a workbook of several sheets when none was named, the sheets to choose among.
struct TableRead {
    std::vector<SheetPreview> sheets;
    std::optional<MappedTable> mapped;
};

// A spreadsheet read and its header mapped into `read`, before it runs (the
// sheet named, or a workbook's only one): the window learns which conditions
// it lacks, and asks for them, without reading it on its own thread.
Job::Work tablework(std::string infile, std::string sheet, std::shared_ptr<TableRead> read);

// The report's text is kept too when it is at most `textlimit` bytes.
// `table`: the conditions a spreadsheet leaves out, when it is one.
Job::Work runwork(std::string infile, std::uint64_t textlimit, std::shared_ptr<RunOutput> output,
                  TableSettings table = {});
