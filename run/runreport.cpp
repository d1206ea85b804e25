#include "run/runreport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "run/report.h"
#include "run/reportfile.h"
#include "run/reportname.h"
#include "run/runfile.h"
#include "textio/errors.h"

namespace {

std::string systemreason() { return std::strerror(errno); }

std::ifstream openinput(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileError(path, "is a folder, not a composition file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, "cannot be opened: " + systemreason());
    return in;
}

FileError writefailure(const std::string& path, int error) {
    return FileError(path, std::string("could not be written: ") + std::strerror(error));
}

}  // namespace

std::string runreport(ModelState& s, const std::string& infilename, RunObserver* observer) {
    const std::string outfilename = reportname(infilename);
    std::ifstream in = openinput(infilename);
    ReportFile report(outfilename);
    if (!report.isopen()) throw FileError(outfilename, std::string("cannot be created: ") + std::strerror(report.error()));
    std::ostream out(&report);
    try {
        writeheader(out);
        runfile(s, in, infilename, out, outfilename, observer);
    } catch (const FileError&) {
        // The run only knows that the stream refused bytes; the file knows why.
        if (report.error()) throw writefailure(outfilename, report.error());
        throw;
    }
    if (!report.close()) throw writefailure(outfilename, report.error());
    return outfilename;
}
