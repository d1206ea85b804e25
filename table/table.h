#pragma once
// A spreadsheet as read: rows of cell texts, one at a time, whatever the
// file's format, so that memory does not grow with the file.
#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "textio/errors.h"

// Column XFD, the last a spreadsheet has: no row holds a cell beyond it.
inline constexpr std::size_t lastcolumn = 16384;
// Row 1048576, the last a worksheet can have.
inline constexpr long lastrow = 1048576;
// What one row's cells may hold, texts counted once per cell: no row of
// analyses comes near it, and a row past it is no table's.
inline constexpr std::size_t largestrow = std::size_t{16} << 20;

// What keeps a row, or one of its cells, from being read as the file gives it.
struct TableFault {
    long column = -1;     // the cell's column (from 0); -1 for the whole row
    std::string message;  // names the row and the cell, as "row 7: cell C7 ..."
};

struct TableCell {
    std::size_t column = 0;  // from 0
    std::string_view text;   // never empty
};

struct TableRow {
    long number = 0;  // row number as a spreadsheet shows it, from 1
    // The non-empty cells, column 1 first: a row reaching a far column costs
    // no more than the cells it fills.
    std::vector<TableCell> cells;
    std::vector<TableFault> faults;
    // Cells up to the last non-empty one.
    std::size_t width() const { return cells.empty() ? 0 : cells.back().column + 1; }
};

// The rows of one sheet, read in file order, and read again from the first
// after rewind(): a first pass learns the columns, a second reads the records.
class TableRows {
public:
    virtual ~TableRows() = default;

    // The next row holding a non-empty cell or a fault, or false after the
    // last. Its cells' texts last until the next call. Raises a TableError
    // for a file that stops being a table here, and RunCancelled soon after
    // the flag given to stopon is set.
    virtual bool next(TableRow& row) = 0;
    // Back before the first row.
    virtual void rewind() = 0;
    // How far through the sheet the rows read so far reach, 0 to 1, from any
    // thread: progress.
    virtual double fractionread() const = 0;
    // ',' in a number is the decimal point (semicolon-separated files).
    virtual bool decimalcomma() const { return false; }

    // The flag that stops the reading, or none.
    void stopon(const std::atomic<bool>* cancel) { cancel_ = cancel; }

protected:
    // Called at least once for every few dozen kilobytes read.
    void checkcancel() const {
        if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw RunCancelled();
    }

private:
    const std::atomic<bool>* cancel_ = nullptr;
};
