#include "run/tablesource.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "table/headers.h"
#include "table/tableerror.h"
#include "table/tablefile.h"

MappedTable maptable(const std::string& path, const std::string& sheet) {
    try {
        auto table = std::make_shared<const Table>(readtablefile(path, sheet));
        HeaderMap map = mapheaders(*table);
        return {std::move(table), std::move(map)};
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
}

namespace {

// The warnings a composition file's record gets, for each record read, among
// those of the rows in row order.
void checkrecords(TableRecords& read) {
    std::vector<RowMessage> checked;
    for (const TableRecord& record : read.records) {
        quorvex::OxideValues wt;
        // As the equivalent composition file is read: an amount not above 0 counts as 0.
        for (int k = 1; k <= oxidecount; ++k) wt[k] = record.oxidewt[k] > 0 ? record.oxidewt[k] : 0;
        checkvalues(wt, *record.P, *record.T, record.title, record.row, [&](const InputWarning& w) {
            checked.push_back({w.line, "row " + std::to_string(w.line) + ": " + w.message});
        });
    }
    read.warnings.insert(read.warnings.end(), checked.begin(), checked.end());
    std::stable_sort(read.warnings.begin(), read.warnings.end(),
                     [](const RowMessage& a, const RowMessage& b) { return a.row < b.row; });
}

}  // namespace

TableRecords readtable(const std::string& path, const TableSettings& settings, std::string& summary) {
    const MappedTable mapped = settings.mapped ? *settings.mapped : maptable(path, settings.sheet);
    try {
        HeaderMap map = mapped.map;
        if (settings.options.fe3) takefeoastotal(map);
        TableRecords read = readrecords(*mapped.table, map, settings.options);
        requireconditions(read);
        checkrecords(read);
        summary = mappingsummary(map);
        if (const std::string rows = readsummary(read); !rows.empty()) summary += "; " + rows;
        return read;
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
}

TableSource::TableSource(const std::string& path, const TableSettings& settings, WarningSink warn)
    : MeltSource(std::move(warn)), path_(path) {
    read_ = readtable(path, settings, summary_);
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    if (ec) size_ = 0;
}

std::optional<RecordValues> TableSource::nextvalues() {
    const bool more = next_ < read_.records.size();
    const long row = more ? read_.records[next_].row : 0;
    while (warned_ < read_.warnings.size() && (!more || read_.warnings[warned_].row <= row)) {
        const RowMessage& w = read_.warnings[warned_++];
        warn_({w.row, more && w.row == row ? read_.records[next_].title : std::string(), w.text});
    }
    if (!more) return std::nullopt;
    const TableRecord& record = read_.records[next_++];
    return recordvalues(record, {path_, record.row, static_cast<long>(next_)});
}

RecordValues recordvalues(const TableRecord& record, const quorvex::Origin& origin) {
    RecordValues v;
    v.title = record.title;
    v.P = *record.P;
    v.celsius = *record.T;
    for (int k = 1; k <= oxidecount; ++k) v.wt[k] = record.oxidewt[k];
    v.origin = origin;
    v.deviations = record.deviations;
    v.minorwt = record.minorwt;
    v.measured = record.measured.value_or(NAN);
    v.measuredfrom = record.measuredfrom;
    return v;
}

std::uint64_t TableSource::bytesread() const {
    return read_.records.empty() ? size_ : size_ * next_ / read_.records.size();
}

void TableSource::raiseskipped() const {
    if (read_.errors.empty()) return;
    // Rows, not messages: a row may have several.
    std::size_t n = 0;
    for (std::size_t i = 0; i < read_.errors.size(); ++i) n += i == 0 || read_.errors[i].row != read_.errors[i - 1].row;
    std::string text = path_ + ": " + std::to_string(n) + (n == 1 ? " row was" : " rows were") +
                       " skipped; the report holds every other row";
    for (const RowMessage& e : read_.errors) text += "\n  " + e.text;
    throw TableError(text);
}
