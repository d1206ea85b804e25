#include "run/tablesource.h"

#include <cmath>
#include <filesystem>

#include "table/headers.h"
#include "table/tableerror.h"
#include "table/tablefile.h"

TableRecords readtable(const std::string& path, const TableSettings& settings, std::string& summary) {
    try {
        const Table table = readtablefile(path, settings.sheet);
        const HeaderMap map = mapheaders(table);
        summary = mappingsummary(map);
        TableRecords read = readrecords(table, map, settings.options);
        requireconditions(read);
        return read;
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
}

TableSource::TableSource(const std::string& path, const TableSettings& settings, WarningSink warn)
    : MeltSource(std::move(warn)), path_(path) {
    std::string summary;
    read_ = readtable(path, settings, summary);
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    if (ec) size_ = 0;
    warn_({1, {}, summary});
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
    RecordValues v;
    v.title = record.title;
    v.P = *record.P;
    v.celsius = *record.T;
    for (int k = 1; k <= oxidecount; ++k) v.wt[k] = record.oxidewt[k];
    v.origin = {path_, record.row, static_cast<long>(next_)};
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
