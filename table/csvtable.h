#pragma once
// Comma-, semicolon- and tab-separated tables as spreadsheets export them.
#include <atomic>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "table/table.h"

// Reads the rows of a CSV or TSV text a block at a time. UTF-8 with or without
// a byte order mark; lines end at LF, CR LF or a lone CR. The separator is
// whichever of tab, semicolon and comma the first line holds most of outside
// quotes; in a semicolon file a decimal comma is a decimal point
// (decimalcomma). Quoting follows RFC 4180: a cell that starts with '"' runs
// to the next lone '"' and may hold separators and line ends; "" inside it is
// one '"'. Rows are numbered by record, so a line end inside quotes does not
// count. A row with a non-empty cell beyond column XFD keeps its first 16,384
// cells and a fault. Raises a TableError for text that looks like UTF-16, a
// quoted cell that is never closed, a header row wider than XFD, and a row
// holding more than largestrow bytes.
class CsvRows : public TableRows {
public:
    explicit CsvRows(std::unique_ptr<std::istream> in);

    bool next(TableRow& row) override;
    void rewind() override;
    double fractionread() const override;
    bool decimalcomma() const override { return separator_ == ';'; }

private:
    // The next byte, or -1 at the end of the text.
    int take() {
        if (at_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(block_[at_++]);
    }
    bool fill();
    // Reads one record into text_ and cells_; false at the end of the text
    // before any byte of it.
    bool readrecord();
    void endcell();

    std::unique_ptr<std::istream> in_;
    std::uint64_t size_ = 0;
    std::atomic<std::uint64_t> consumed_{0};
    std::vector<char> block_;
    std::size_t at_ = 0, end_ = 0;
    char separator_ = ',';
    bool afterheader_ = false;  // a row was given in this pass: the header
    bool crbefore_ = false;     // the last record ended at CR: an LF next belongs to it
    long number_ = 0;           // of the record being read
    // The record being read: its non-empty cells' texts end to end, and each
    // one's column and end in text_.
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> cells_;
    std::size_t column_ = 0, cellstart_ = 0;
    std::string fault_;  // of a cell beyond XFD
};
