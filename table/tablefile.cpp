#include "table/tablefile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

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

std::unique_ptr<TableRows> opentable(const std::string& path, const std::string& sheet,
                                     const std::atomic<bool>* cancel) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw FileError(path, "is a folder, not a spreadsheet");
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw FileError(path, "is no regular file: a spreadsheet is read twice, which a pipe cannot be");
    errno = 0;
    auto in = std::make_unique<std::ifstream>(path, std::ios::binary);
    if (!*in) throw FileError(path, std::string("could not be opened: ") + std::strerror(errno));
    std::unique_ptr<TableRows> rows;
    if (extension(path) == ".xlsx") {
        in.reset();
        rows = XlsxRows::openfile(path, sheet, cancel);
    } else {
        if (!sheet.empty()) throw TableError("a sheet is named, but " + path + " is no workbook with sheets");
        rows = std::make_unique<CsvRows>(std::move(in));
    }
    rows->stopon(cancel);
    return rows;
}
