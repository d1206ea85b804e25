#pragma once
// The analyses of a spreadsheet as records of a run: a sample name, pressure,
// temperature and the twelve oxides in wt %.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/constants.h"
#include "model/deviation.h"
#include "table/headers.h"
#include "table/table.h"

struct TableRecord {
    long row = 0;        // the table's row number
    std::string title;   // the sample name as a composition file's title line holds it
    std::optional<double> P;  // kbar
    std::optional<double> T;  // °C
    // wt % by oxide index 1..12, as given (not normalised), each the value a
    // composition file gives to its text (oxidevalue).
    std::array<double, oxidecount + 1> oxidewt{};
    quorvex::MinorValues minorwt{};  // wt %, as given, of the oxides the thermodynamic model leaves out
    // A log fO2 measured on the row's melt, or its offset from `measuredfrom`.
    std::optional<double> measured;
    std::optional<quorvex::Buffer> measuredfrom;
    // The row's own uncertainties, from its _sd, _err, _1sd and _rsd columns.
    quorvex::Deviations deviations;
};

struct TableOptions {
    std::optional<double> pressure;     // kbar, for rows that give none
    std::optional<double> temperature;  // °C, for rows that give none
    std::optional<double> fe3;          // Fe3+/FeTot, for total iron in rows that give no ratio
};

struct RowMessage {
    long row = 0;
    std::string text;  // names the row, and the column where there is one
};

// How a row gives its iron: FeO and Fe2O3 as analysed, total iron and a
// ratio, or no iron at all.
enum class IronWay { given, total, none };

// Rows passed over as no analyses, given in ascending order: how many, and
// the first runs of consecutive rows, as many as the summary shows
// (readsummary): memory does not grow with them.
struct PassedRows {
    long count = 0;
    std::vector<std::pair<long, long>> runs;  // first and last row of each
    void add(long row);
};

struct TableRecords {
    std::vector<TableRecord> records;
    std::array<long, 3> ironrows = {};  // rows read, by IronWay
    std::vector<RowMessage> warnings;  // of the rows read
    std::vector<RowMessage> errors;    // of the rows skipped, in row order
    PassedRows withoutanalyses;        // rows holding no number in any amount column: no records, no errors
};

// Reads rows below the header into records, one at a time, each as the
// columns of `map` give it, with its P2O5 and NiO and any measured log fO2 (a
// negative one without a warning; one outside -40 to +10, or an offset outside
// -20 to +20, skips the row). A row that holds no number in any oxide or
// total-iron column (reference lines after the data, a note, a row of units)
// is no analysis: it is passed over, counted in withoutanalyses. Each row
// gives its iron by the cells it fills:
// - FeO and Fe2O3 (either may be absent): as given;
// - total iron, FeOT or Fe2O3T (Fe2O3T / 1.11114 as FeO), with the ferric ratio
//   of the row's ratio column (Fe3+/Fe2+ r read as r/(1+r)) or else
//   options.fe3: split by splitiron;
// - both: as given where they agree (the totals to 1 % or 0.02 wt %, a ratio
//   to 0.02), else the row is skipped with an error naming its columns.
// In oxide and total-iron columns an empty cell or a mark such as n.d., bdl or
// <0.01 counts as 0 with a warning; so does a negative value, as a composition
// file counts it. In pressure, temperature and ratio columns such a cell gives
// no value, and the option's value stands in. Pressure and temperature are
// converted to kbar and °C and kept as a composition file gives them
// (conditionvalue). Text that is no number in any of these columns, or a
// ratio outside 0 to 1, skips the row with an error naming row, column and
// text. In a file of decimal commas, a number written with a point whose value
// is implausible for its column (an oxide above 100 wt %, above 100 kbar,
// below 400 °C) is warned: the point may have separated thousands.
// Uncertainty columns give the row's deviations, a missing cell none: an
// oxide's its oxide's, FeO's and total iron's (Fe2O3T's as FeO) that of total
// iron, the ratio's (a Fe3+/Fe2+ one carried to Fe3+/FeTot at the row's
// ratio), the pressure's (in kbar) and the temperature's (a step in K is one
// in °C); Fe2O3's is not used, iron being drawn as its total and its ratio. A
// negative uncertainty skips the row. Ignored columns are not read.
// A row with a fault of its own or of a cell in a column read is skipped with
// the fault's message. Messages show the cells' texts as quotedcell does.
// The columns of a table's iron, -1 where absent or empty in every row.
struct IronColumns {
    int feo, fe2o3, feot, fe2o3t, ratio;
    Unit ratiounit;  // Unit::fe3perfe2 for a ratio given as Fe3+/Fe2+
    bool total() const { return feot >= 0 || fe2o3t >= 0; }
    bool given() const { return feo >= 0 || fe2o3 >= 0; }
};

class RecordMaker {
public:
    // Raises a TableError for a ratio column beside no iron column, and for
    // total iron alone without a ratio column or options.fe3.
    RecordMaker(const HeaderMap& map, const TableOptions& options, bool decimalcomma);

    // The record of `row`, or nothing when it is skipped. Its warnings are
    // added to `warnings`; when it is skipped, what skips it to `errors`.
    std::optional<TableRecord> read(const TableRow& row, std::vector<RowMessage>& warnings,
                                    std::vector<RowMessage>& errors);

    // After the last row: an option given for every row that no row read took
    // is warned of, on the header's row.
    void finish(long headerrow, std::vector<RowMessage>& warnings) const;

    // The rows read so far by the way they give their iron, and those passed
    // over as no analyses, for readsummary.
    const std::array<long, 3>& ironrows() const { return ironrows_; }
    const PassedRows& withoutanalyses() const { return withoutanalyses_; }

private:
    const HeaderMap& map_;
    TableOptions options_;
    bool decimalcomma_;
    IronColumns iron_;
    int name_, pressure_, temperature_, measured_;
    // Looked up once: a row's cost is that of its cells, however wide the header.
    std::array<int, oxidecount + 1> oxidecolumns_{};
    std::array<int, quorvex::minoroxidecount> minorcolumns_{};
    std::vector<int> spreadcolumns_;
    std::vector<int> amountcolumns_;  // oxides, minor oxides and total iron: a row holding none is no analysis
    std::array<long, 3> ironrows_ = {};
    PassedRows withoutanalyses_;
    long fe3rows_ = 0, pressurerows_ = 0, temperaturerows_ = 0;  // rows read that took each option
    // The row's cells by column, set and cleared cell by cell.
    std::vector<std::string_view> cells_;
};

// Every row of `rows` after the first, the header, read by a RecordMaker, and
// finished by it.
TableRecords readrecords(TableRows& rows, const HeaderMap& map, const TableOptions& options = {});

// Whether the record has its pressure and temperature; for each it lacks, an
// error is added to `errors`.
bool hasconditions(const TableRecord& record, std::vector<RowMessage>& errors);

// Records still without pressure or temperature leave the records as errors
// (hasconditions), the errors then in row order.
void requireconditions(TableRecords& read);

// The rows read by the way they give their iron, and the rows passed over as
// no analyses, for the mapping summary: "iron as FeO and Fe2O3 in 12 rows, as
// total iron split at a ratio in 30 rows; 3 rows without analyses skipped: 58–60".
std::string readsummary(const std::array<long, 3>& ironrows, const PassedRows& withoutanalyses);
