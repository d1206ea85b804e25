/*
 * Lists a workbook's sheet names and, from that list, builds the hint that is appended to another
 * message.
 */
#include "table/xlsxsheets.h"

#include "table/cells.h"
#include "table/tableerror.h"
#include "textio/errors.h"

std::vector<std::string> xlsxsheetnames(const std::string& path) {
    std::vector<std::string> names;
    try {
        // xlsxsheets also reads each sheet's first row, which is dropped here.
        for (SheetPreview& sheet : xlsxsheets(path)) names.push_back(std::move(sheet.name));
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
    return names;
}

std::string sheetchoicenote(const std::string& path) {
    std::vector<std::string> names;
    try {
        names = xlsxsheetnames(path);
    } catch (const RunError&) {
        // The note only supplements a message, so a failure to list the sheets must not replace
        // it.
        return {};
    }
    if (names.size() < 2) return {};
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + quotedcell(name);
    return "; the workbook's sheets are " + listed + ": choose one with --sheet NAME";
}
