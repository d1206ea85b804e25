#pragma once
// Worksheets of xlsx workbooks (Office Open XML), read from the zip archive's
// XML parts as they unpack.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "table/table.h"
#include "table/xmlstream.h"
#include "table/zipparts.h"

// The rows of one worksheet: the first sheet in tab order, or the one named.
// Cells give their text as the CSV reader would: strings, shared or inline,
// with rich text runs joined; numbers as the decimal text the file stores,
// which reads as the stored double; booleans as TRUE and FALSE; error values
// by their code (#DIV/0!); formulas by the value cached when the file was last
// saved. Cells are placed by their references (C5 is column 3 of row 5);
// missing cells are empty. A row whose number is none or not after the one
// before, a cell reference that is malformed, in another row, given twice or
// out of order, and a formula without its saved value give the row a fault
// naming the cell; the rows after it are read. Shared strings are held once
// however many cells give them.
// Raises a TableError for bytes that are no workbook or a sheet it lacks, an
// archive member that declares more bytes than its budget (the sheet 1 GB, the
// shared strings 1 GB, any other member 16 MB) or unpacks to more or fewer
// bytes than it declares, shared strings that would take more than 64 MB of memory,
// and, when they are met, a sheet of more than 1,048,576 rows, a row of more
// than 16,384 cells or one beyond XFD, and a row holding more than largestrow
// bytes of text, a shared string counted once per cell.
class XlsxWorkbook;

class XlsxRows : public TableRows {
public:
    // The sheet of the workbook in the file at `path`, or held in `bytes`.
    // The workbook's shared strings are read here, stopping soon after *cancel
    // is set.
    static std::unique_ptr<XlsxRows> openfile(const std::string& path, const std::string& sheet = {},
                                              const std::atomic<bool>* cancel = nullptr);
    static std::unique_ptr<XlsxRows> openbytes(std::string bytes, const std::string& sheet = {});
    // The sheet named `sheet`, or the first, of a workbook read.
    XlsxRows(std::shared_ptr<const XlsxWorkbook> book, const std::string& sheet);

    bool next(TableRow& row) override;
    void rewind() override;
    double fractionread() const override;

private:
    // Reads the <row> the stream is at into the row; false for a row that
    // holds nothing.
    bool readrow(TableRow& row);
    // Of the row being read, for its cells.
    struct RowState {
        long number;
        bool wholefault;          // the row has a fault of the whole row: one says why it is skipped
        std::size_t column = 0;   // of the last cell placed, from 1
        std::size_t held = 0;     // bytes of the shared strings its cells give
    };
    // Reads the <c> the stream is at, placing its text.
    void readcell(RowState& state, std::vector<TableFault>& faults);

    std::shared_ptr<const XlsxWorkbook> book_;
    std::string part_;
    std::unique_ptr<XmlStream> sheet_;
    std::atomic<std::uint64_t> done_{0}, size_{1};  // of the sheet part, for fractionread
    int sheetdata_ = 0;  // 0 before <sheetData>, 1 in it, 2 after it
    long rows_ = 0;      // <row> elements met
    long last_ = 0;      // number of the last row placed
    // The row being read: texts that are no shared string end to end, and
    // each cell's place.
    std::string text_;
    struct Placed {
        std::size_t column;
        std::string_view shared;  // a shared string's text; else its text is in text_
        std::size_t start, size;
    };
    std::vector<Placed> placed_;
};

// A workbook's sheets in tab order, each with the texts of its first row that
// holds anything, up to its last non-empty cell: for choosing a sheet. A sheet
// that cannot be read has no first row. Raises a TableError for a file that is
// no workbook.
struct SheetPreview {
    std::string name;
    std::vector<std::string> firstrow;
};
std::vector<SheetPreview> xlsxsheets(const std::string& path);
