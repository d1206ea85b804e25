#include "table/xlsxsheets.h"

#include "table/cells.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "table/xlsxtable.h"
#include "textio/errors.h"

namespace {

std::vector<std::string> sheetnamesof(const std::string& path, const std::string& bytes) {
    try {
        return sheetnamesin(bytes);
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
}

}  // namespace

std::vector<std::string> xlsxsheetnames(const std::string& path) { return sheetnamesof(path, readfilebytes(path)); }

std::vector<SheetPreview> xlsxsheets(const std::string& path) {
    const std::string bytes = readfilebytes(path);
    std::vector<SheetPreview> sheets;
    for (std::string& name : sheetnamesof(path, bytes)) {
        SheetPreview sheet{std::move(name), {}};
        try {
            const Table table = readxlsx(bytes, sheet.name);
            if (!table.rows.empty())
                sheet.firstrow.assign(table.rows.front().cells.begin(), table.rows.front().cells.end());
        } catch (const RunError&) {
            // Shown without a first row; choosing it says why it cannot be read.
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

std::string sheetchoicenote(const std::string& path) {
    std::vector<std::string> names;
    try {
        names = xlsxsheetnames(path);
    } catch (const RunError&) {
        return {};
    }
    if (names.size() < 2) return {};
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + quotedcell(name);
    return "; the workbook's sheets are " + listed + ": choose one with --sheet NAME";
}
