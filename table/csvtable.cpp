#include "table/csvtable.h"

#include <string_view>

#include "table/tableerror.h"

namespace {

constexpr std::size_t blocksize = std::size_t{64} << 10;

// UTF-16 as Windows programs write "Unicode text": a byte order mark, or
// ASCII with every other byte NUL.
bool lookslikeutf16(std::string_view start) {
    if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) return true;
    if (start.size() < 4) return false;
    const auto nul = [&](std::size_t i) { return start[i] == '\0'; };
    return (!nul(0) && nul(1) && !nul(2) && nul(3)) || (nul(0) && !nul(1) && nul(2) && !nul(3));
}

}  // namespace

CsvRows::CsvRows(std::unique_ptr<std::istream> in) : in_(std::move(in)), block_(blocksize) {
    in_->seekg(0, std::ios::end);
    const std::streamoff size = in_->tellg();
    size_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    rewind();
    if (lookslikeutf16({block_.data(), end_}))
        throw TableError("the file looks like UTF-16 text, which is not read: save it as UTF-8 (in a spreadsheet "
                         "program, as CSV UTF-8)");
    // The separator of the first line. Ties go to tab, then semicolon: commas
    // stand in names and decimal numbers more often than the other two.
    long tabs = 0, semicolons = 0, commas = 0;
    bool inquotes = false;
    for (std::size_t n = 0; n < largestrow; ++n) {
        const int c = take();
        if (c < 0) break;
        if (c == '"') inquotes = !inquotes;
        if (inquotes) continue;
        if (c == '\n' || c == '\r') break;
        tabs += c == '\t';
        semicolons += c == ';';
        commas += c == ',';
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas)
        separator_ = '\t';
    else if (semicolons > 0 && semicolons >= commas)
        separator_ = ';';
    rewind();
}

void CsvRows::rewind() {
    in_->clear();
    in_->seekg(0);
    consumed_ = 0;
    at_ = end_ = 0;
    afterheader_ = crbefore_ = false;
    number_ = 0;
    fill();
    if (std::string_view(block_.data(), end_).starts_with("\xEF\xBB\xBF")) at_ = 3;
}

bool CsvRows::fill() {
    checkcancel();
    in_->read(block_.data(), static_cast<std::streamsize>(block_.size()));
    if (in_->bad()) throw TableError("the file could not be read to its end");
    at_ = 0;
    end_ = static_cast<std::size_t>(in_->gcount());
    consumed_ += end_;
    return end_ > 0;
}

double CsvRows::fractionread() const {
    return size_ > 0 ? static_cast<double>(consumed_.load()) / static_cast<double>(size_) : 1;
}

void CsvRows::endcell() {
    if (text_.size() > cellstart_) {
        if (column_ < lastcolumn) {
            cells_.emplace_back(column_, text_.size());
        } else {
            // Cells past the last column are not kept: in the header row they
            // refuse the table, in another they skip the row.
            text_.resize(cellstart_);
            if (fault_.empty()) {
                fault_ = "row " + std::to_string(number_) + " holds a cell beyond column " + std::to_string(lastcolumn) +
                         " (XFD), the last a spreadsheet has";
                if (!afterheader_) throw TableError(fault_ + "; the header row can be no wider");
            }
        }
    }
    ++column_;
    cellstart_ = text_.size();
}

bool CsvRows::readrecord() {
    text_.clear();
    cells_.clear();
    fault_.clear();
    column_ = cellstart_ = 0;
    ++number_;
    int c = take();
    if (std::exchange(crbefore_, false) && c == '\n') c = take();
    if (c < 0) return false;
    const auto keep = [this](int byte) {
        text_ += static_cast<char>(byte);
        if (text_.size() > largestrow)
            throw TableError("row " + std::to_string(number_) + " holds more than " + std::to_string(largestrow >> 20) +
                             " MB of text, more than any row of analyses: is a quote that opens a cell never closed?");
    };
    bool inquotes = false, cellstart = true;
    for (;; c = take()) {
        if (inquotes) {
            if (c < 0) throw TableError("row " + std::to_string(number_) + ": a quoted cell is never closed");
            if (c != '"') {
                keep(c);
                continue;
            }
            c = take();
            if (c == '"') {
                keep(c);
                continue;
            }
            inquotes = false;  // and c, after the closing quote, is read as outside quotes
        }
        if (c < 0) break;
        if (c == '"' && cellstart) {
            inquotes = true;
            cellstart = false;
        } else if (c == separator_) {
            endcell();
            cellstart = true;
        } else if (c == '\n' || c == '\r') {
            crbefore_ = c == '\r';
            break;
        } else {
            keep(c);  // a '"' inside an unquoted cell is an ordinary byte
            cellstart = false;
        }
    }
    endcell();
    return true;
}

bool CsvRows::next(TableRow& row) {
    while (readrecord()) {
        if (cells_.empty() && fault_.empty()) continue;
        row.number = number_;
        row.cells.clear();
        std::size_t start = 0;
        for (const auto& [column, end] : cells_) {
            row.cells.push_back({column, std::string_view(text_).substr(start, end - start)});
            start = end;
        }
        row.faults.clear();
        if (!fault_.empty()) row.faults.push_back({-1, fault_});
        afterheader_ = true;
        return true;
    }
    return false;
}
