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

}  // namespace

std::string runreport(ModelState& s, const std::string& infilename, RunObserver* observer) {
    const std::string outfilename = reportname(infilename);
    std::ifstream in = openinput(infilename);
    OutputFile report(outfilename);
    try {
        writeheader(report.stream());
        runfile(s, in, infilename, report.stream(), outfilename, observer);
    } catch (const FileError& e) {
        // The run only knows that the stream refused bytes; the file knows why.
        if (e.path() == outfilename) throw report.writefailure();
        throw;
    }
    report.close();
    return outfilename;
}
