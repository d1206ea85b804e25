#pragma once
// A spreadsheet of analyses as a source of melts, row by row.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "run/meltsource.h"
#include "table/headers.h"
#include "table/tablerecords.h"

// A spreadsheet read and its header mapped, its rows not yet: enough for a
// front end to learn which conditions it lacks, and ask for them, before the
// rows are read with them.
struct MappedTable {
    std::shared_ptr<const Table> table;
    HeaderMap map;
};

// Reads the spreadsheet at path (the sheet named, or the first) and maps its
// header. Raises a TableError, naming the file, for a table that cannot be
// read at all, and a FileError for a file that cannot be read.
MappedTable maptable(const std::string& path, const std::string& sheet);

// How a run reads a spreadsheet: which sheet of a workbook, and the values for
// rows that give no pressure, temperature or ferric ratio.
struct TableSettings {
    std::string sheet;  // empty: the first
    TableOptions options;
    // The table as a front end already read it (maptable): not read again.
    std::optional<MappedTable> mapped;
};

// The records of the spreadsheet at path (readrecords, then requireconditions),
// with the warnings a composition file's records get (checkvalues) among
// those of their rows; in `summary`, what its header was taken to mean and how
// its rows give their iron (mappingsummary, readsummary). Raises a TableError,
// naming the file, for a table that cannot be read at all.
TableRecords readtable(const std::string& path, const TableSettings& settings, std::string& summary);

// A table's record as read, from `origin`.
RecordValues recordvalues(const TableRecord& record, const quorvex::Origin& origin);

class TableSource : public MeltSource {
public:
    // Reads the whole table at once.
    TableSource(const std::string& path, const TableSettings& settings, WarningSink warn);

    // What the header was taken to mean: information for the user, no warning.
    const std::string& summary() const { return summary_; }

    // Each record comes with the warnings of its row, titled with it, and of
    // any skipped row before it. Its origin's line is its row.
    std::optional<RecordValues> nextvalues() override;
    std::uint64_t bytesread() const override;

    // The rows skipped, a message each (a row may have several).
    const std::vector<RowMessage>& skipped() const { return read_.errors; }
    // Raises a TableError listing the rows skipped, if any: the run, having
    // written every other row, then fails.
    void raiseskipped() const;

private:
    std::string path_;
    std::string summary_;
    TableRecords read_;
    std::uint64_t size_ = 0;
    std::size_t next_ = 0;     // record
    std::size_t warned_ = 0;   // warnings told so far
};
