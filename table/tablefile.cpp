#include "table/tablefile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "table/csvtable.h"
#include "table/tableerror.h"
#include "table/xlsxtable.h"

namespace {

std::string extension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

}  // namespace

bool istablefile(const std::string& path) {
    const std::string ext = extension(path);
    return ext == ".csv" || ext == ".tsv" || ext == ".xlsx";
}

std::string readfilebytes(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileError(path, "is a folder, not a spreadsheet");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError(path, std::string("could not be opened: ") + std::strerror(errno));
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw FileError(path, "could not be read");
    return bytes;
}

Table readtablefile(const std::string& path, const std::string& sheet) {
    const std::string bytes = readfilebytes(path);
    if (extension(path) == ".xlsx") return readxlsx(bytes, sheet);
    if (!sheet.empty()) throw TableError("a sheet is named, but " + path + " is no workbook with sheets");
    return readcsv(bytes);
}
