#include "run/tablesource.h"

#include <cmath>
#include <filesystem>
#include <utility>

#include "table/headers.h"
#include "table/tableerror.h"
#include "table/tablefile.h"

MappedTable maptable(const std::string& path, const std::string& sheet, const std::atomic<bool>* cancel) {
    try {
        std::shared_ptr<TableRows> rows = opentable(path, sheet, cancel);
        HeaderMap map = mapheaders(scanrows(*rows));
        return {std::move(rows), std::move(map)};
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
}

TableSource::TableSource(const std::string& path, const TableSettings& settings, WarningSink warn,
                         const std::atomic<bool>* cancel)
    : MeltSource(std::move(warn)), path_(path) {
    table_ = settings.mapped ? *settings.mapped : maptable(path, settings.sheet, cancel);
    if (settings.options.fe3) takefeoastotal(table_.map);
    table_.rows->stopon(cancel);
    try {
        maker_.emplace(table_.map, settings.options, table_.rows->decimalcomma());
        table_.rows->rewind();
    } catch (const TableError& e) {
        throw TableError(path + ": " + e.what());
    }
    std::error_code ec;
    size_ = std::filesystem::file_size(path, ec);
    if (ec) size_ = 0;
}

std::string TableSource::summary() const {
    std::string summary = mappingsummary(table_.map);
    if (const std::string rows = readsummary(maker_->ironrows(), maker_->withoutanalyses()); !rows.empty())
        summary += "; " + rows;
    return summary;
}

std::optional<RecordValues> TableSource::nextvalues() {
    try {
        while (table_.rows->next(row_)) {
            if (std::exchange(header_, false)) {
                headerrow_ = row_.number;
                continue;
            }
            warnings_.clear();
            rowerrors_.clear();
            std::optional<TableRecord> record = maker_->read(row_, warnings_, rowerrors_);
            if (record && !hasconditions(*record, rowerrors_)) record.reset();
            if (!rowerrors_.empty() && skipped_++ < long(keptskipped))
                errors_.insert(errors_.end(), rowerrors_.begin(), rowerrors_.end());
            const std::string title = record ? record->title : std::string();
            for (const RowMessage& w : warnings_) warn_({w.row, title, w.text});
            if (!record) continue;
            // The warnings the equivalent composition file's record gets: an
            // amount not above 0 counts as 0 there.
            quorvex::OxideValues wt;
            for (int k = 1; k <= oxidecount; ++k) wt[k] = record->oxidewt[k] > 0 ? record->oxidewt[k] : 0;
            checkvalues(wt, *record->P, *record->T, record->title, record->row, [&](const InputWarning& w) {
                warn_({w.line, w.title, "row " + std::to_string(w.line) + ": " + w.message});
            });
            return recordvalues(*record, {path_, record->row, ++records_});
        }
    } catch (const TableError& e) {
        throw TableError(path_ + ": " + e.what());
    }
    if (!std::exchange(finished_, true)) {
        warnings_.clear();
        maker_->finish(headerrow_, warnings_);
        for (const RowMessage& w : warnings_) warn_({w.row, "", w.text});
    }
    return std::nullopt;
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
    return static_cast<std::uint64_t>(static_cast<double>(size_) * table_.rows->fractionread());
}

void TableSource::raiseskipped() const {
    if (skipped_ == 0) return;
    std::string text = path_ + ": " + std::to_string(skipped_) + (skipped_ == 1 ? " row was" : " rows were") +
                       " skipped; the report holds every other row";
    for (const RowMessage& e : errors_) text += "\n  " + e.text;
    if (skipped_ > long(keptskipped))
        text += "\n  (the first " + std::to_string(keptskipped) + " rows skipped are listed)";
    throw TableError(text);
}
