#include "run/runreport.h"

#include <sys/stat.h>

#include "run/inputfile.h"
#include "run/report.h"
#include "run/reportfile.h"
#include "run/reportname.h"
#include "run/runfile.h"
#include "run/tablesource.h"
#include "table/tablefile.h"
#include "textio/errors.h"

namespace {

// An input that is its report under another name (a link to it, or the same
// file twice) would be replaced by the run that reads it. The report's own
// name is not followed: a link there is replaced, not written through.
void refuseownreport(const std::string& infilename, const std::string& outfilename) {
    struct stat in, out;
    if (::stat(infilename.c_str(), &in) == 0 && ::lstat(outfilename.c_str(), &out) == 0 && in.st_dev == out.st_dev &&
        in.st_ino == out.st_ino)
        throw FileError(infilename, "is the same file as its report " + outfilename +
                                        ": the run would replace its own input; nothing was written");
}

// Writes the report from the records `run` writes after its header, and puts
// it in place.
template <class Records>
void writereport(const std::string& outfilename, RunObserver* observer, Records run) {
    OutputFile report(outfilename);
    if (observer) observer->started(outfilename);
    writeheader(report.stream());
    run(report.stream());
    report.close();
}

}  // namespace

std::string runreport(const std::string& infilename, RunObserver* observer, const RunSettings& settings) {
    const std::string outfilename = reportname(infilename);
    if (istablefile(infilename)) {
        // The table is read through and its header mapped before the report
        // is begun: a table that cannot be read touches no file. Rows skipped
        // fail the run once the others are written and in place.
        TableSource table(
            infilename, settings.table,
            [observer](const InputWarning& w) {
                if (observer) observer->warning(w);
            },
            settings.cancel);
        refuseownreport(infilename, outfilename);
        writereport(outfilename, observer, [&](std::ostream& out) { runfile(table, out, observer, settings); });
        if (observer) observer->mapping(table.summary());
        try {
            table.raiseskipped();
        } catch (const TableError& e) {
            throw RowsSkipped(e.what(), outfilename);
        }
        return outfilename;
    }
    std::ifstream in = openinput(infilename);
    refuseownreport(infilename, outfilename);
    writereport(outfilename, observer,
                [&](std::ostream& out) { runfile(in, infilename, out, observer, settings); });
    return outfilename;
}
