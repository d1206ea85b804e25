#include "fuzz/fuzztable.h"

#include <zip.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "table/compositionwriter.h"
#include "table/csvtable.h"
#include "table/headers.h"
#include "table/tablerecords.h"
#include "table/tablescan.h"
#include "table/xlsxtable.h"
#include "textio/errors.h"

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

// A message holds no control byte at all: none reaches a terminal, and no NUL
// cuts it short.
void requireshowable(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        require(u >= 32 && u != 127);
    }
}

const std::string mainns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string relns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The bytes of a zip archive holding the parts, stored, built in memory.
std::string zipped(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    require(buffer != nullptr);
    zip_source_keep(buffer);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    require(zip != nullptr);
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, 0);
        require(index >= 0 && zip_set_file_compression(zip, index, ZIP_CM_STORE, 0) == 0);
    }
    require(zip_close(zip) == 0);
    std::string bytes;
    require(zip_source_open(buffer) == 0);
    char block[8192];
    for (zip_int64_t n; (n = zip_source_read(buffer, block, sizeof block)) > 0;) bytes.append(block, n);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string workbookbytes(std::string_view input) {
    std::vector<std::string> given = split(input, '\x01');
    given.resize(4);
    const std::string rels = given[2].empty()
        ? "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + relns + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"" + relns + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>"
        : given[2];
    const std::string workbook = given[3].empty()
        ? "<workbook xmlns=\"" + mainns + "\" xmlns:r=\"" + relns + "\"><sheets>"
          "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"
        : given[3];
    return zipped({
        {"xl/workbook.xml", workbook},
        {"xl/_rels/workbook.xml.rels", rels},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + mainns + "\"><sheetData>" + given[0] + "</sheetData></worksheet>"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + mainns + "\">" + given[1] + "</sst>"},
    });
}

// The rows read again: each numbered, its cells non-empty and in column order
// within the scan's width. The numbers of those after the header.
std::vector<long> checkrows(TableRows& rows, const TableScan& scan) {
    require(scan.width <= lastcolumn);
    std::vector<long> numbers;
    rows.rewind();
    TableRow row;
    for (bool header = true; rows.next(row); header = false) {
        require(row.number >= 1 && row.width() <= scan.width);
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            require(!row.cells[i].text.empty() && (i == 0 || row.cells[i - 1].column < row.cells[i].column));
        for (const TableFault& f : row.faults) requireshowable(f.message);
        if (!header) numbers.push_back(row.number);
    }
    return numbers;
}

// Every data row is a record, has a message saying why not, or is counted
// as holding no analysis.
void checkrecords(const std::vector<long>& rows, const TableRecords& read) {
    std::set<long> accounted;
    for (const TableRecord& r : read.records) accounted.insert(r.row);
    for (const RowMessage& m : read.errors) {
        requireshowable(m.text);
        accounted.insert(m.row);
    }
    for (const RowMessage& m : read.warnings) requireshowable(m.text);
    long passed = 0;
    for (long row : rows) passed += accounted.count(row) == 0;
    require(passed == read.withoutanalyses.count);
}

}  // namespace

bool fuzztable(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return false;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const std::unique_ptr<TableRows> rows =
            data[0] % 2 == 0 ? std::unique_ptr<TableRows>(std::make_unique<CsvRows>(std::make_unique<std::istringstream>(std::string(input))))
                             : XlsxRows::openbytes(workbookbytes(input), data[0] & 2 ? "nope" : "");
        const TableScan scan = scanrows(*rows);
        const std::vector<long> numbers = checkrows(*rows, scan);
        const HeaderMap map = mapheaders(scan);
        require(map.columns.size() == scan.width && map.headers.size() == scan.width);
        requireshowable(mappingsummary(map));
        TableOptions options;
        options.pressure = 5;
        options.temperature = 1200;
        options.fe3 = 0.2;
        TableRecords read = readrecords(*rows, map, options);
        checkrecords(numbers, read);
        requireshowable(readsummary(read.ironrows, read.withoutanalyses));
        requireconditions(read);
        std::ostringstream composition;
        writecomposition(composition, read.records);
        return true;
    } catch (const RunError& e) {
        requireshowable(e.what());
    }
    return false;
}
