#pragma once
// A spreadsheet of analyses as a source of melts, row by row: a first pass
// learns its columns, a second reads a record at a time, so that memory does
// not grow with the file.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/meltsource.h"
#include "table/headers.h"
#include "table/tablerecords.h"

// A spreadsheet opened and its header mapped, its records not yet read:
// enough for a front end to learn which conditions it lacks, and ask for
// them, before the rows are read with them.
struct MappedTable {
    std::shared_ptr<TableRows> rows;
    HeaderMap map;
};

// Opens the spreadsheet at path (the sheet named, or the first), reads it once
// through and maps its header. Raises a TableError, naming the file, for a
// table that cannot be read at all, a FileError for a file that cannot be
// read, and RunCancelled soon after *cancel is set.
MappedTable maptable(const std::string& path, const std::string& sheet, const std::atomic<bool>* cancel = nullptr);

// How a run reads a spreadsheet: which sheet of a workbook, and the values for
// rows that give no pressure, temperature or ferric ratio.
struct TableSettings {
    std::string sheet;  // empty: the first
    TableOptions options;
    // The table as a front end already mapped it (maptable): not read twice.
    std::optional<MappedTable> mapped;
};

// Rows skipped whose messages are kept for raiseskipped; the rest are counted.
inline constexpr std::size_t keptskipped = 1000;

// A table's record as read, from `origin`.
RecordValues recordvalues(const TableRecord& record, const quorvex::Origin& origin);

class TableSource : public MeltSource {
public:
    // Maps the table (maptable), unless settings.mapped holds it; with a ratio
    // for every row, a FeO column alone is total iron (takefeoastotal). Its records
    // are those of readrecords that have their pressure and temperature
    // (hasconditions). Raises what maptable raises, and a TableError naming
    // the file for columns with which no row could be read (RecordMaker).
    TableSource(const std::string& path, const TableSettings& settings, WarningSink warn,
                const std::atomic<bool>* cancel = nullptr);

    // What the header was taken to mean, how the rows read so far give their
    // iron and which were passed over as no analyses (mappingsummary,
    // readsummary): information for the user, no warning, whole once every
    // row is read.
    std::string summary() const;

    // Each record comes with the warnings of its row, titled with it, the
    // warnings a composition file's record gets (checkvalues) among them, and
    // those of any row skipped before it; after the last record, the warnings
    // of the rows after it and of options no row took. Its origin's line is its row. Raises
    // a TableError, naming the file, for a file that stops being a table.
    std::optional<RecordValues> nextvalues() override;
    std::uint64_t bytesread() const override;

    // Raises a TableError listing the rows skipped, if any: the run, having
    // written every other row, then fails.
    void raiseskipped() const;
    // The rows skipped so far, and the messages of the first keptskipped of them.
    long skippedrows() const { return skipped_; }
    const std::vector<RowMessage>& skipped() const { return errors_; }

private:
    std::string path_;
    MappedTable table_;
    std::optional<RecordMaker> maker_;
    std::uint64_t size_ = 0;
    bool header_ = true;  // the next row is the header
    long headerrow_ = 0;
    bool finished_ = false;  // the rows have ended, and the maker was finished
    long records_ = 0;
    TableRow row_;
    std::vector<RowMessage> warnings_, rowerrors_;  // of the row being read
    std::vector<RowMessage> errors_;                // of the first keptskipped rows skipped
    long skipped_ = 0;
};
