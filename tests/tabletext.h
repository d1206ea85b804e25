#pragma once
// Spreadsheets given as text in tests: their rows, their header's mapping and
// their records.
#include <atomic>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "table/csvtable.h"
#include "table/headers.h"
#include "table/tablerecords.h"
#include "table/tablescan.h"

inline std::unique_ptr<CsvRows> csvrows(const std::string& text) {
    return std::make_unique<CsvRows>(std::make_unique<std::istringstream>(text));
}

// Each row's number and its cells up to its last non-empty one, from the first row.
using Rows = std::vector<std::pair<long, std::vector<std::string>>>;
inline Rows rowsof(TableRows& rows) {
    Rows all;
    rows.rewind();
    TableRow row;
    while (rows.next(row)) {
        std::vector<std::string> cells(row.width());
        for (const TableCell& cell : row.cells) cells[cell.column] = cell.text;
        all.emplace_back(row.number, std::move(cells));
    }
    return all;
}

inline HeaderMap mapcsv(const std::string& csv) { return mapheaders(scanrows(*csvrows(csv))); }

inline TableRecords recordsof(TableRows& rows, const TableOptions& options = {}) {
    return readrecords(rows, mapheaders(scanrows(rows)), options);
}
inline TableRecords recordsof(const std::string& csv, const TableOptions& options = {}) {
    return recordsof(*csvrows(csv), options);
}

// Reads rows until `at` of the sheet is read, then sets the flag that stops
// the reading: the fraction read between the flag and the stop, which
// RunCancelled must end. Nothing when the reading ends otherwise.
inline std::optional<double> readpaststop(TableRows& rows, double at) {
    std::atomic<bool> stop{false};
    rows.stopon(&stop);
    rows.rewind();
    TableRow row;
    while (rows.fractionread() < at)
        if (!rows.next(row)) return std::nullopt;
    stop = true;
    const double set = rows.fractionread();
    try {
        while (rows.next(row)) {}
    } catch (const RunCancelled&) {
        rows.stopon(nullptr);
        return rows.fractionread() - set;
    }
    return std::nullopt;
}
