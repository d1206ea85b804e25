#include "table/tablerecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "model/iron.h"
#include "table/cells.h"
#include "table/compositionnumbers.h"
#include "table/ironsplit.h"
#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

// The file's iron columns. Each row gives its iron one way or the other;
// refused are only columns with which no row could be read.
IronColumns ironcolumns(const HeaderMap& map, const TableOptions& options) {
    const int ratio = map.find(Quantity::ferricratio);
    const IronColumns c{map.find(Quantity::oxide, FeO), map.find(Quantity::oxide, Fe2O3), map.find(Quantity::feototal),
                        map.find(Quantity::fe2o3total), ratio, ratio >= 0 ? map.columns[ratio].unit : Unit::none};
    // A FeO beside a ratio is total iron (takefeoastotal): a ratio here splits nothing.
    if (c.ratio >= 0 && !c.total() && !c.given())
        throw TableError("column " + quotedcell(map.headers[c.ratio]) + " gives a ferric ratio, which splits total iron, "
                         "but no column gives iron (FeO, Fe2O3, FeOT or Fe2O3T)");
    if (c.total() && !c.given() && c.ratio < 0 && !options.fe3)
        throw TableError("total iron " + quotedcell(map.headers[c.feot >= 0 ? c.feot : c.fe2o3t]) +
                         " needs a ferric ratio to be split into FeO and Fe2O3: add a column Fe3FeT (Fe3+/FeTot, "
                         "0 to 1) or give one ratio for every row (--fe3 0.15)");
    if (options.fe3 && !(*options.fe3 >= 0 && *options.fe3 <= 1))
        throw TableError("the ferric ratio for every row, " + compositiontext(*options.fe3) + ", lies outside 0 to 1");
    return c;
}

// Two accounts of one row's iron agree to the rounding of analyses (two
// decimals) and of the factors compilations convert Fe2O3 with.
bool ironagrees(double a, double b) {
    return std::fabs(a - b) <= std::max(0.02, 0.01 * std::max(std::fabs(a), std::fabs(b)));
}

std::string twodecimals(double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", x);
    return text;
}

// The title a composition file can hold: one line, trimmed as its title lines
// are, and neither empty nor the end marker.
std::string titleof(std::string name, long row) {
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ','; };
    while (!name.empty() && separator(name.back())) name.pop_back();
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), separator));
    return name.empty() || name == "*" ? "row " + std::to_string(row) : name;
}

// The cells of one row, read with what they give rise to.
class RowReader {
public:
    RowReader(bool decimalcomma, const HeaderMap& map, long number, const std::vector<std::string_view>& cells)
        : decimalcomma_(decimalcomma), map_(map), number_(number), cells_(cells) {}

    // An amount in wt %: a missing value counts as 0, and so does a negative
    // one, as a composition file counts it, so that a row gives the same melt
    // by every route.
    double amount(int column) {
        const auto value = read(column);
        if (!value) warn(column, (text(column).empty() ? "an empty cell" : quotedcell(text(column))) + " counts as 0");
        if (value && *value < 0) {
            warn(column, "negative value " + showntext(text(column)) + " counts as 0, as in a composition file");
            return 0;
        }
        if (value) plausible(column, *value, *value <= 100, " wt %, above 100 wt %");
        return value.value_or(0);
    }

    // A value that may be missing, to be given otherwise. A negative one is
    // warned of as an amount, and as the record's pressure (checkvalues).
    std::optional<double> read(int column) {
        const CellValue cell = readcell(text(column), decimalcomma_);
        if (cell.kind == CellValue::Kind::text) fail(column, quotedcell(text(column)) + " is no number");
        if (cell.kind != CellValue::Kind::number) return std::nullopt;
        return cell.value;
    }

    // The cell's number, without a word when it is none: for a cell that is
    // read, and told of, elsewhere. An empty cell or a mark is 0.
    std::optional<double> number(int column) const {
        const CellValue cell = readcell(text(column), decimalcomma_);
        if (cell.kind == CellValue::Kind::text) return std::nullopt;
        return cell.value;
    }

    // Whether the row holds a value in the column: a number or text, not a
    // missing-value mark.
    bool fills(int column) const { return column >= 0 && !missing(column); }

    bool holdsnumber(int column) const {
        return readcell(text(column), decimalcomma_).kind == CellValue::Kind::number;
    }

    // In a file of decimal commas a point is read as a decimal point too, but
    // may have been meant to separate thousands (1.250 for 1250): said where
    // the value read is implausible for its column.
    void plausible(int column, double value, bool likely, const std::string& unlikely) {
        if (likely || !decimalcomma_ || text(column).find('.') == std::string_view::npos) return;
        warn(column, quotedcell(text(column)) + " reads as " + compositiontext(value) + unlikely +
                         ": this file writes decimal commas, so the point may separate thousands; if so, leave it out");
    }

    // value unless it lies beyond the doubles, after a conversion.
    double finite(double value, int column) {
        if (!std::isfinite(value)) fail(column, quotedcell(text(column)) + " lies beyond the range of numbers");
        return value;
    }

    bool missing(int column) const {
        return readcell(text(column), decimalcomma_).kind == CellValue::Kind::missing;
    }

    // Empty for a column the row does not reach, or -1 for none.
    std::string_view text(int column) const {
        return static_cast<std::size_t>(column) < cells_.size() ? cells_[column] : std::string_view();
    }
    void warn(int column, const std::string& what) { warnings.push_back({number_, where(column) + what}); }
    void fail(int column, const std::string& what) { errors.push_back({number_, where(column) + what}); }
    void failrow(const std::string& what) { errors.push_back({number_, "row " + std::to_string(number_) + ": " + what}); }
    std::string header(int column) const { return quotedcell(map_.headers[column]); }

    std::vector<RowMessage> warnings, errors;

private:
    std::string where(int column) const {
        return "row " + std::to_string(number_) + ", column " + quotedcell(map_.headers[column]) + ": ";
    }

    bool decimalcomma_;
    const HeaderMap& map_;
    long number_;
    const std::vector<std::string_view>& cells_;
};

// A pressure or temperature from its column or else the option, counting the
// rows that take the option.
std::optional<double> condition(RowReader& in, int column, Quantity quantity, Unit unit, std::optional<double> option,
                                long& optionrows) {
    const auto value = column >= 0 ? in.read(column) : std::nullopt;
    if (!value) {
        if (!option) return std::nullopt;
        ++optionrows;
        return conditionvalue(*option);
    }
    const double converted = in.finite(conditionvalue(convertunit(*value, unit)), column);
    if (quantity == Quantity::pressure)
        in.plausible(column, converted, converted <= 100, " kbar, above 100 kbar");
    else
        in.plausible(column, converted, converted >= 400, " \u00b0C, below 400 \u00b0C");
    return converted;
}

// Where a row that fills both FeO or Fe2O3 and total iron, and perhaps a
// ratio, disagrees with itself: what its columns give, for the message.
// FeO and Fe2O3 are read as amounts after this; total iron and the ratio, not
// used, are read here, and a cell of them that is no number told of.
std::optional<std::string> irondisagreement(RowReader& in, const IronColumns& c) {
    const std::optional<double> givenfeo = in.number(c.feo), givenfe2o3 = in.number(c.fe2o3);
    if (!givenfeo || !givenfe2o3) return std::nullopt;  // no number: an error of its own
    const double feo = *givenfeo, fe2o3 = *givenfe2o3;
    std::string given;
    for (int column : {c.feo, c.fe2o3})
        if (in.fills(column)) given += (given.empty() ? "" : " and ") + in.header(column);
    const double astotal = feototof(feo, fe2o3);
    const std::pair<int, long double> totals[] = {{c.feot, 1}, {c.fe2o3t, fe2o3perfeo}};
    for (const auto& [column, perfeo] : totals) {
        const std::optional<double> value = in.fills(column) ? in.read(column) : std::nullopt;
        if (!value) continue;
        const double total = static_cast<double>(*value / perfeo);
        if (!ironagrees(astotal, total))
            return given + " make " + twodecimals(astotal) + " wt % total iron as FeO, " + in.header(column) +
                   " gives " + twodecimals(total);
    }
    const std::optional<double> cell = in.fills(c.ratio) ? in.read(c.ratio) : std::nullopt;
    const std::optional<double> ratio = cell ? std::optional(convertunit(*cell, c.ratiounit)) : std::nullopt;
    if (ratio && feo + fe2o3 > 0) {
        // The ratio a run takes from FeO and Fe2O3 as its own.
        const double own = static_cast<double>(fe2o3 / (feo * ownratiofactor + fe2o3));
        if (std::fabs(own - *ratio) > 0.02)
            return given + " make Fe3+/FeTot " + twodecimals(own) + ", " + in.header(c.ratio) + " gives " +
                   twodecimals(*ratio);
    }
    return std::nullopt;
}

// The row's Fe3+/FeTot from its ratio column, converted from Fe3+/Fe2+ where
// the column gives that; none for a missing cell, and a fault of the row for
// one that gives no ratio from 0 to 1.
std::optional<double> ferricratio(RowReader& in, const IronColumns& c) {
    const std::optional<double> cell = c.ratio >= 0 ? in.read(c.ratio) : std::nullopt;
    if (!cell) return std::nullopt;
    if (c.ratiounit == Unit::fe3perfe2 && !(*cell >= 0)) {
        in.fail(c.ratio, "Fe3+/Fe2+ " + showntext(in.text(c.ratio)) + " is negative");
        return std::nullopt;
    }
    const double ratio = convertunit(*cell, c.ratiounit);
    if (!(ratio >= 0 && ratio <= 1)) {
        in.fail(c.ratio, "Fe3+/FeTot " + showntext(in.text(c.ratio)) + " lies outside 0 to 1");
        return std::nullopt;
    }
    return ratio;
}

// The row's iron, read the way the cells it fills give it: FeO and Fe2O3 as
// given (either may be absent), or total iron split at the row's ratio or
// options.fe3, counting in fe3rows the rows that fill total iron and take
// options.fe3. A row filling both ways is read as given where they agree.
IronWay readiron(RowReader& in, const IronColumns& c, const TableOptions& options, TableRecord& record,
                 long& fe3rows) {
    const bool given = in.fills(c.feo) || in.fills(c.fe2o3);
    const bool total = in.fills(c.feot) || in.fills(c.fe2o3t);
    if (given || (!total && (c.given() || !c.total()))) {
        if (given && (total || in.fills(c.ratio)))
            if (const auto disagreement = irondisagreement(in, c))
                in.failrow("the iron is given both ways, and they disagree: " + *disagreement +
                           "; leave one way empty in this row, or correct it");
        for (const auto& [column, oxide] : {std::pair{c.feo, FeO}, std::pair{c.fe2o3, Fe2O3}})
            if (column >= 0) record.oxidewt[oxide] = in.finite(oxidevalue(in.amount(column)), column);
        return given ? IronWay::given : IronWay::none;
    }
    const bool asfeo = in.fills(c.feot) || (!total && c.feot >= 0);
    const int column = asfeo ? c.feot : c.fe2o3t;
    // Both totals: FeOT is read as the amount below, Fe2O3T only here.
    const std::optional<double> other = in.fills(c.feot) && in.fills(c.fe2o3t) ? in.read(c.fe2o3t) : std::nullopt;
    const std::optional<double> feot = in.number(c.feot);
    if (other && feot && !ironagrees(*feot, static_cast<double>(*other / fe2o3perfeo)))
        in.failrow("the iron is given both ways, and they disagree: " + in.header(c.feot) + " and " +
                   in.header(c.fe2o3t) + " are not the same total iron; leave one empty in this row, or correct it");
    const double amount = in.amount(column);
    const long double feotot = asfeo ? amount : amount / fe2o3perfeo;
    std::optional<double> ratio = ferricratio(in, c);
    if (!ratio && in.fills(c.ratio)) return IronWay::total;  // a cell that gives no ratio: told of
    if (!ratio && options.fe3) {
        ratio = options.fe3;
        if (total) ++fe3rows;
    }
    if (!ratio) {
        if (c.ratio >= 0 && in.missing(c.ratio))
            in.fail(c.ratio, "no ferric ratio, and none given for every row (--fe3)");
        else if (c.ratio < 0)
            in.failrow("total iron " + in.header(column) + " and no ferric ratio to split it: add a column Fe3FeT or "
                       "give one ratio for every row (--fe3 0.15)");
        return IronWay::total;
    }
    const IronSplit split = splitiron(feotot, *ratio);
    record.oxidewt[FeO] = in.finite(oxidevalue(split.feo), column);
    record.oxidewt[Fe2O3] = in.finite(oxidevalue(split.fe2o3), column);
    return total ? IronWay::total : IronWay::none;
}

// The Fe3+/FeTot that the row's ratio column gives, if any.
std::optional<double> fe3fetot(const RowReader& in, const HeaderMap& map) {
    const int column = map.find(Quantity::ferricratio);
    const std::optional<double> cell = in.fills(column) ? in.number(column) : std::nullopt;
    return cell ? std::optional(convertunit(*cell, map.columns[column].unit)) : std::nullopt;
}

// The row's uncertainties, from the uncertainty columns, by what they are of.
void readdeviations(RowReader& in, const HeaderMap& map, const std::vector<int>& spreadcolumns, TableRecord& record) {
    quorvex::Deviations& d = record.deviations;
    for (const int at : spreadcolumns) {
        const ColumnMeaning& m = map.columns[at];
        const std::optional<double> value = in.read(at);
        if (!value) continue;
        if (*value < 0) {
            in.fail(at, "an uncertainty cannot be negative");
            continue;
        }
        const bool relative = m.spread == Spread::relative;
        const quorvex::Deviation given{*value, relative};
        switch (m.quantity) {
            case Quantity::oxide:
                if (m.oxide == FeO)
                    d.feotot = given;
                else if (m.oxide != Fe2O3)
                    d.oxides[m.oxide] = given;
                break;
            case Quantity::feototal: d.feotot = given; break;
            case Quantity::fe2o3total:
                d.feotot = relative ? given : quorvex::Deviation{static_cast<double>(*value / fe2o3perfeo), false};
                break;
            case Quantity::ferricratio:
                if (m.unit != Unit::fe3perfe2) {
                    d.fe3 = given;
                } else if (const auto x = fe3fetot(in, map)) {
                    // Of r = Fe3+/Fe2+, carried to x = r/(1+r): dx/dr = 1/(1+r)^2 = (1-x)^2, and a
                    // relative one is divided by 1+r.
                    d.fe3 = relative ? quorvex::Deviation{*value * (1 - *x), true}
                                     : quorvex::Deviation{*value * (1 - *x) * (1 - *x), false};
                } else {
                    in.fail(at, "an uncertainty of Fe3+/Fe2+ is carried to Fe3+/FeTot at the row's ratio, which it "
                                "does not give");
                }
                break;
            case Quantity::pressure:
                d.P = relative ? given : quorvex::Deviation{convertunit(*value, m.unit == Unit::none ? Unit::kbar : m.unit), false};
                break;
            case Quantity::temperature: d.T = given; break;
            default: break;
        }
    }
}

// The first fault of the row that keeps it from being read: of the whole row,
// or of a cell in a column read. Empty when none.
std::string rowfault(const TableRow& row, const HeaderMap& map) {
    for (const TableFault& f : row.faults)
        if (f.column < 0 || (static_cast<std::size_t>(f.column) < map.columns.size() &&
                             map.columns[f.column].quantity != Quantity::none))
            return f.message;
    return {};
}

// Whether the row holds a number in any of the amount columns: one that holds
// none, as a database's reference lines, a note or a row of units under the
// header, is no analysis.
bool holdsanalysis(const RowReader& in, const std::vector<int>& amountcolumns) {
    return std::any_of(amountcolumns.begin(), amountcolumns.end(), [&](int column) { return in.holdsnumber(column); });
}

// A measured log fO2 that no experiment on a melt gives, nor an offset from a
// buffer: a slip of the pen or a value of another quantity.
constexpr double lowestmeasured = -40, highestmeasured = 10, widestoffset = 20;

bool plausiblemeasured(double value, bool offset) {
    return offset ? std::fabs(value) <= widestoffset : value >= lowestmeasured && value <= highestmeasured;
}

// How many runs of rows the summary lists before "…".
constexpr std::size_t shownruns = 8;

// The rows passed over as runs: "58–60, 75", the first few runs only.
std::string rowruns(const PassedRows& rows) {
    std::string text;
    for (std::size_t i = 0; i < rows.runs.size() && i < shownruns; ++i) {
        const auto [first, last] = rows.runs[i];
        text += (text.empty() ? "" : ", ") + std::to_string(first) + (last > first ? "\u2013" + std::to_string(last) : "");
    }
    return rows.runs.size() > shownruns ? text + ", \u2026" : text;
}

}  // namespace

void PassedRows::add(long row) {
    ++count;
    if (!runs.empty() && row == runs.back().second + 1)
        runs.back().second = row;
    else if (runs.size() <= shownruns)  // one run more than shown tells that there are more
        runs.push_back({row, row});
}

RecordMaker::RecordMaker(const HeaderMap& map, const TableOptions& options, bool decimalcomma)
    : map_(map),
      options_(options),
      decimalcomma_(decimalcomma),
      iron_(ironcolumns(map, options)),
      name_(map.find(Quantity::name)),
      pressure_(map.find(Quantity::pressure)),
      temperature_(map.find(Quantity::temperature)),
      measured_(map.find(Quantity::measuredlogfo2)),
      cells_(map.columns.size()) {
    for (int k = 1; k <= oxidecount; ++k) oxidecolumns_[k] = map.find(Quantity::oxide, k);
    for (int k = 0; k < quorvex::minoroxidecount; ++k) minorcolumns_[k] = map.find(Quantity::minoroxide, k);
    for (std::size_t i = 0; i < map.columns.size(); ++i)
        if (map.columns[i].spread != Spread::none) spreadcolumns_.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < map.columns.size(); ++i) {
        const ColumnMeaning& m = map.columns[i];
        if (m.spread == Spread::none && (m.quantity == Quantity::oxide || m.quantity == Quantity::minoroxide ||
                                         m.quantity == Quantity::feototal || m.quantity == Quantity::fe2o3total))
            amountcolumns_.push_back(static_cast<int>(i));
    }
}

std::optional<TableRecord> RecordMaker::read(const TableRow& row, std::vector<RowMessage>& warnings,
                                             std::vector<RowMessage>& errors) {
    if (const std::string fault = rowfault(row, map_); !fault.empty()) {
        errors.push_back({row.number, fault});
        return std::nullopt;
    }
    // Cells beyond the header's columns mean nothing; the scan made them as
    // wide as the widest row.
    for (const TableCell& cell : row.cells)
        if (cell.column < cells_.size()) cells_[cell.column] = cell.text;
    RowReader in(decimalcomma_, map_, row.number, cells_);
    // Cleared however the row ends.
    const auto clear = [&] {
        for (const TableCell& cell : row.cells)
            if (cell.column < cells_.size()) cells_[cell.column] = {};
    };
    if (!holdsanalysis(in, amountcolumns_)) {
        withoutanalyses_.add(row.number);
        clear();
        return std::nullopt;
    }
    TableRecord record;
    record.row = row.number;
    record.title = titleof(std::string(in.text(name_)), row.number);
    for (int k = 1; k <= oxidecount; ++k) {
        const int column = oxidecolumns_[k];
        if (column >= 0 && k != FeO && k != Fe2O3) record.oxidewt[k] = in.finite(oxidevalue(in.amount(column)), column);
    }
    for (int k = 0; k < quorvex::minoroxidecount; ++k)
        if (const int column = minorcolumns_[k]; column >= 0)
            record.minorwt[k] = in.finite(oxidevalue(in.amount(column)), column);
    if (measured_ >= 0) {
        record.measured = in.read(measured_);
        record.measuredfrom = map_.columns[measured_].from;
        if (record.measured && !plausiblemeasured(*record.measured, record.measuredfrom.has_value()))
            in.fail(measured_, quotedcell(in.text(measured_)) +
                                   (record.measuredfrom ? " lies outside -20 to +20, the offsets from a buffer "
                                                          "that experiments on melts reach"
                                                        : " lies outside -40 to +10, the log fO2 that experiments "
                                                          "on melts reach"));
    }
    const IronWay way = readiron(in, iron_, options_, record, fe3rows_);
    const Unit pressureunit = pressure_ >= 0 ? map_.columns[pressure_].unit : Unit::kbar;
    const Unit temperatureunit = temperature_ >= 0 ? map_.columns[temperature_].unit : Unit::celsius;
    record.P = condition(in, pressure_, Quantity::pressure, pressureunit, options_.pressure, pressurerows_);
    record.T = condition(in, temperature_, Quantity::temperature, temperatureunit, options_.temperature,
                         temperaturerows_);
    readdeviations(in, map_, spreadcolumns_, record);
    clear();

    auto& kept = in.errors.empty() ? warnings : errors;
    auto& messages = in.errors.empty() ? in.warnings : in.errors;
    kept.insert(kept.end(), messages.begin(), messages.end());
    if (!in.errors.empty()) return std::nullopt;
    ++ironrows_[static_cast<int>(way)];
    return record;
}

TableRecords readrecords(TableRows& rows, const HeaderMap& map, const TableOptions& options) {
    RecordMaker maker(map, options, rows.decimalcomma());
    TableRecords read;
    rows.rewind();
    TableRow row;
    long headerrow = 0;
    for (bool header = true; rows.next(row); header = false)
        if (header)
            headerrow = row.number;
        else if (auto record = maker.read(row, read.warnings, read.errors))
            read.records.push_back(std::move(*record));
    maker.finish(headerrow, read.warnings);
    read.ironrows = maker.ironrows();
    read.withoutanalyses = maker.withoutanalyses();
    return read;
}

void RecordMaker::finish(long headerrow, std::vector<RowMessage>& warnings) const {
    // Counted over the rows read: an option is in use when one of them took it.
    if (ironrows_[0] + ironrows_[1] + ironrows_[2] == 0) return;
    const auto unused = [&](const char* option, std::optional<double> value, long rows, const std::string& instead) {
        if (value && rows == 0)
            warnings.push_back({headerrow, option + (" " + compositiontext(*value)) + " is used by no row: " + instead});
    };
    unused("--fe3", options_.fe3, fe3rows_, "each row gives its iron as FeO and Fe2O3, or its own ratio");
    unused("--pressure", options_.pressure, pressurerows_, "each row gives its own pressure");
    unused("--temperature", options_.temperature, temperaturerows_, "each row gives its own temperature");
}

std::string readsummary(const std::array<long, 3>& ironrows, const PassedRows& withoutanalyses) {
    const char* ways[] = {"as FeO and Fe2O3", "as total iron split at a ratio", "none"};
    std::string text;
    for (int way = 0; way < 3; ++way) {
        const long rows = ironrows[way];
        if (rows > 0) text += (text.empty() ? "iron " : ", ") + std::string(ways[way]) + " in " + std::to_string(rows) +
                              (rows == 1 ? " row" : " rows");
    }
    if (const long n = withoutanalyses.count; n > 0)
        text += (text.empty() ? "" : "; ") + std::to_string(n) + (n == 1 ? " row" : " rows") +
                " without analyses skipped: " + rowruns(withoutanalyses);
    return text;
}

bool hasconditions(const TableRecord& record, std::vector<RowMessage>& errors) {
    const std::string row = "row " + std::to_string(record.row) + ": ";
    if (!record.P)
        errors.push_back({record.row, row + "no pressure; give it in a column such as P_kbar, or one for every row "
                                            "(--pressure)"});
    if (!record.T)
        errors.push_back({record.row, row + "no temperature; give it in a column such as T_C, or one for every row "
                                            "(--temperature)"});
    return record.P && record.T;
}

void requireconditions(TableRecords& read) {
    std::vector<TableRecord> kept;
    for (TableRecord& record : read.records)
        if (hasconditions(record, read.errors)) kept.push_back(std::move(record));
    read.records = std::move(kept);
    std::stable_sort(read.errors.begin(), read.errors.end(),
                     [](const RowMessage& a, const RowMessage& b) { return a.row < b.row; });
}
