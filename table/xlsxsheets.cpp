#include "table/xlsxsheets.h"

#include <zip.h>

#include <memory>
#include <pugixml.hpp>
#include <string_view>

#include "table/cells.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "textio/errors.h"

namespace {

// Names without their namespace prefix: writers choose prefixes freely.
std::string_view localname(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The workbook part, which lists the sheets; it is small.
std::string workbookpart(const std::string& path) {
    int error = 0;
    const std::unique_ptr<zip_t, int (*)(zip_t*)> zip(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_close);
    if (!zip && (error == ZIP_ER_NOENT || error == ZIP_ER_OPEN || error == ZIP_ER_READ))
        throw FileError(path, "could not be opened");
    if (!zip) throw TableError(path + ": not an xlsx workbook: the file is no zip archive");
    zip_stat_t stat;
    const char* const name = "xl/workbook.xml";
    if (zip_stat(zip.get(), name, ZIP_FL_NOCASE, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw TableError(path + ": not an xlsx workbook: it has no " + name);
    std::string data(stat.size, '\0');
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(zip.get(), name, ZIP_FL_NOCASE), zip_fclose);
    if (!file || zip_fread(file.get(), data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
        throw TableError(path + ": xlsx part " + name + " cannot be read (damaged archive)");
    return data;
}

}  // namespace

std::vector<std::string> xlsxsheetnames(const std::string& path) {
    const std::string data = workbookpart(path);
    pugi::xml_document doc;
    if (!doc.load_buffer(data.data(), data.size()))
        throw TableError(path + ": xlsx part xl/workbook.xml is no well-formed XML");
    std::vector<std::string> names;
    for (pugi::xml_node workbook : doc.children())
        if (localname(workbook.name()) == "workbook")
            for (pugi::xml_node sheets : workbook.children())
                if (localname(sheets.name()) == "sheets")
                    for (pugi::xml_node sheet : sheets.children())
                        if (localname(sheet.name()) == "sheet") names.emplace_back(sheet.attribute("name").value());
    return names;
}

std::vector<SheetPreview> xlsxsheets(const std::string& path) {
    std::vector<SheetPreview> sheets;
    for (std::string& name : xlsxsheetnames(path)) {
        SheetPreview sheet{std::move(name), {}};
        try {
            const Table table = readtablefile(path, sheet.name);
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
