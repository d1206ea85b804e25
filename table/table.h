#pragma once
// A spreadsheet as read: rows of cell texts, whatever the file's format.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Column XFD, the last a spreadsheet has: no row holds a cell beyond it.
inline constexpr std::size_t lastcolumn = 16384;

// What keeps a row, or one of its cells, from being read as the file gives it.
struct TableFault {
    long column = -1;     // the cell's column (from 0); -1 for the whole row
    std::string message;  // names the row and the cell, as "row 7: cell C7 ..."
};

struct TableRow {
    long number = 0;  // row number as a spreadsheet shows it, from 1
    // Column 1 first, texts the table holds; a row may be shorter than the header.
    std::vector<std::string_view> cells;
    std::vector<TableFault> faults;
};

// Texts kept in blocks that never move, so that cells may refer to them.
class TextStore {
public:
    // A copy of text that lives as long as the store.
    std::string_view keep(std::string_view text) {
        if (text.empty()) return {};
        if (text.size() > left_) {
            const std::size_t size = std::max(text.size(), blocksize);
            blocks_.push_back(std::make_unique<char[]>(size));
            free_ = blocks_.back().get();
            left_ = size;
        }
        char* at = free_;
        std::memcpy(at, text.data(), text.size());
        free_ += text.size();
        left_ -= text.size();
        return {at, text.size()};
    }

private:
    static constexpr std::size_t blocksize = std::size_t{64} << 10;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t left_ = 0;
};

struct Table {
    // Rows holding at least one non-empty cell or a fault; the first is the header.
    std::vector<TableRow> rows;
    std::size_t width = 0;      // cells of the widest row, at most lastcolumn
    bool decimalcomma = false;  // ',' in a number is the decimal point (semicolon-separated files)
    // The cells' texts; one text that many cells give is held once.
    TextStore texts;

    // A copy of text that lives as long as the table.
    std::string_view keep(std::string_view text) { return texts.keep(text); }
};
