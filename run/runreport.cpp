#include "run/runreport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "run/report.h"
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

std::ofstream createreport(const std::string& path) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw FileError(path, "cannot be created: " + systemreason());
    return out;
}

}  // namespace

std::string runreport(ModelState& s, const std::string& infilename, RunObserver* observer) {
    const std::string outfilename = reportname(infilename);
    std::ifstream in = openinput(infilename);
    std::ofstream out = createreport(outfilename);
    writeheader(out);
    runfile(s, in, infilename, out, outfilename, observer);
    errno = 0;
    out.close();
    if (!out) throw FileError(outfilename, std::string(reportwritefailure) + (errno ? ": " + systemreason() : ""));
    return outfilename;
}
