#pragma once
// A spreadsheet as read: rows of cell texts, whatever the file's format.
#include <memory>
#include <memory_resource>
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

struct Table {
    // Rows holding at least one non-empty cell or a fault; the first is the header.
    std::vector<TableRow> rows;
    std::size_t width = 0;      // cells of the widest row, at most lastcolumn
    bool decimalcomma = false;  // ',' in a number is the decimal point (semicolon-separated files)
    // The cells' texts; one text that many cells give is held once. Texts never
    // move, so that the cells may refer to them.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> texts = std::make_unique<std::pmr::monotonic_buffer_resource>();

    // A copy of text that lives as long as the table.
    std::string_view keep(std::string_view text) {
        if (text.empty()) return {};
        char* at = static_cast<char*>(texts->allocate(text.size(), 1));
        return {static_cast<const char*>(std::char_traits<char>::copy(at, text.data(), text.size())), text.size()};
    }
};
