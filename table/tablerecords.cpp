#include "table/tablerecords.h"

#include <algorithm>
#include <cmath>

#include "model/iron.h"
#include "table/cells.h"
#include "table/compositionnumbers.h"
#include "table/ironsplit.h"
#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

std::string quoted(const std::string& text) { return quotedcell(text); }

struct IronColumns {
    int feo, fe2o3, feot, fe2o3t, ratio;  // -1 where absent
    bool total() const { return feot >= 0 || fe2o3t >= 0; }
};

// The file's way of giving iron, refused when it is not one of the three.
IronColumns ironcolumns(const HeaderMap& map, const TableOptions& options) {
    const IronColumns c{map.find(Quantity::oxide, FeO), map.find(Quantity::oxide, Fe2O3), map.find(Quantity::feototal),
                        map.find(Quantity::fe2o3total), map.find(Quantity::ferricratio)};
    if ((c.total() && (c.feo >= 0 || c.fe2o3 >= 0)) || (c.feot >= 0 && c.fe2o3t >= 0)) {
        std::string names;
        for (int i : {c.feo, c.fe2o3, c.feot, c.fe2o3t})
            if (i >= 0) names += (names.empty() ? "" : ", ") + quoted(map.headers[i]);
        throw TableError("the iron columns " + names + " mix ways of giving iron; a table gives FeO and Fe2O3, or "
                         "total iron (FeOT or Fe2O3T) with a ferric ratio, or FeO alone");
    }
    if (c.ratio >= 0 && !c.total())
        throw TableError("column " + quoted(map.headers[c.ratio]) + " gives a ferric ratio, which splits total iron, "
                         "but no column gives total iron (FeOT or Fe2O3T); where FeO holds all the iron, name it FeOT");
    if (c.total() && c.ratio < 0 && !options.fe3)
        throw TableError("total iron " + quoted(map.headers[c.feot >= 0 ? c.feot : c.fe2o3t]) +
                         " needs a ferric ratio to be split into FeO and Fe2O3: add a column Fe3FeT (Fe3+/FeTot, "
                         "0 to 1) or give one ratio for every row (--fe3 0.15)");
    if (options.fe3 && !(*options.fe3 >= 0 && *options.fe3 <= 1))
        throw TableError("the ferric ratio for every row, " + compositiontext(*options.fe3) + ", lies outside 0 to 1");
    return c;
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
    RowReader(const Table& table, const HeaderMap& map, const TableRow& row)
        : decimalcomma_(table.decimalcomma), map_(map), row_(row) {}

    // An amount in wt %: a missing value counts as 0.
    double amount(int column) {
        const auto value = read(column);
        if (!value) warn(column, (text(column).empty() ? "an empty cell" : quoted(text(column))) + " counts as 0");
        return value.value_or(0);
    }

    // A value that may be missing, to be given otherwise; `signedvalue` for
    // one that is negative as often as not.
    std::optional<double> read(int column, bool signedvalue = false) {
        const CellValue cell = readcell(text(column), decimalcomma_);
        if (cell.kind == CellValue::Kind::text) fail(column, quoted(text(column)) + " is no number");
        if (cell.kind != CellValue::Kind::number) return std::nullopt;
        if (cell.value < 0 && !signedvalue) warn(column, "negative value " + showntext(text(column)));
        return cell.value;
    }

    // value unless it lies beyond the doubles, after a conversion.
    double finite(double value, int column) {
        if (!std::isfinite(value)) fail(column, quoted(text(column)) + " lies beyond the range of numbers");
        return value;
    }

    bool missing(int column) const {
        return readcell(text(column), decimalcomma_).kind == CellValue::Kind::missing;
    }

    std::string text(int column) const {
        return std::string(static_cast<std::size_t>(column) < row_.cells.size() ? row_.cells[column] : "");
    }
    void warn(int column, const std::string& what) { warnings.push_back({row_.number, where(column) + what}); }
    void fail(int column, const std::string& what) { errors.push_back({row_.number, where(column) + what}); }

    std::vector<RowMessage> warnings, errors;

private:
    std::string where(int column) const {
        return "row " + std::to_string(row_.number) + ", column " + quoted(map_.headers[column]) + ": ";
    }

    bool decimalcomma_;
    const HeaderMap& map_;
    const TableRow& row_;
};

// A pressure or temperature from its column or else the option.
std::optional<double> condition(RowReader& in, int column, Unit unit, std::optional<double> option) {
    const auto value = column >= 0 ? in.read(column) : std::nullopt;
    if (value) return in.finite(conditionvalue(convertunit(*value, unit)), column);
    return option ? std::optional(conditionvalue(*option)) : std::nullopt;
}

void readiron(RowReader& in, const IronColumns& c, const TableOptions& options, TableRecord& record) {
    if (!c.total()) return;
    const bool asfeo = c.feot >= 0;
    const int column = asfeo ? c.feot : c.fe2o3t;
    const double total = in.amount(column);
    const long double feotot = asfeo ? total : total / fe2o3perfeo;
    std::optional<double> ratio = c.ratio >= 0 ? in.read(c.ratio) : std::nullopt;
    if (ratio && !(*ratio >= 0 && *ratio <= 1)) {
        in.fail(c.ratio, "Fe3+/FeTot " + showntext(in.text(c.ratio)) + " lies outside 0 to 1");
        return;
    }
    if (!ratio) ratio = options.fe3;
    if (!ratio) {
        if (in.missing(c.ratio)) in.fail(c.ratio, "no ferric ratio, and none given for every row (--fe3)");
        return;
    }
    const IronSplit split = splitiron(feotot, *ratio);
    record.oxidewt[FeO] = in.finite(oxidevalue(split.feo), column);
    record.oxidewt[Fe2O3] = in.finite(oxidevalue(split.fe2o3), column);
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
            case Quantity::ferricratio: d.fe3 = given; break;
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

}  // namespace

TableRecords readrecords(const Table& table, const HeaderMap& map, const TableOptions& options) {
    const IronColumns iron = ironcolumns(map, options);
    const int name = map.find(Quantity::name);
    const int pressure = map.find(Quantity::pressure), temperature = map.find(Quantity::temperature);
    const int measured = map.find(Quantity::measuredlogfo2);
    const Unit pressureunit = pressure >= 0 ? map.columns[pressure].unit : Unit::kbar;
    const Unit temperatureunit = temperature >= 0 ? map.columns[temperature].unit : Unit::celsius;
    // Looked up once: a row's cost is that of its cells, however wide the header.
    std::array<int, oxidecount + 1> oxidecolumns{};
    for (int k = 1; k <= oxidecount; ++k) oxidecolumns[k] = map.find(Quantity::oxide, k);
    std::array<int, quorvex::minoroxidecount> minorcolumns{};
    for (int k = 0; k < quorvex::minoroxidecount; ++k) minorcolumns[k] = map.find(Quantity::minoroxide, k);
    std::vector<int> spreadcolumns;
    for (std::size_t i = 0; i < map.columns.size(); ++i)
        if (map.columns[i].spread != Spread::none) spreadcolumns.push_back(static_cast<int>(i));

    TableRecords read;
    for (std::size_t r = 1; r < table.rows.size(); ++r) {
        const TableRow& row = table.rows[r];
        if (const std::string fault = rowfault(row, map); !fault.empty()) {
            read.errors.push_back({row.number, fault});
            continue;
        }
        RowReader in(table, map, row);
        TableRecord record;
        record.row = row.number;
        record.title = titleof(name >= 0 ? in.text(name) : "", row.number);
        for (int k = 1; k <= oxidecount; ++k) {
            const int column = oxidecolumns[k];
            if (column >= 0) record.oxidewt[k] = in.finite(oxidevalue(in.amount(column)), column);
        }
        for (int k = 0; k < quorvex::minoroxidecount; ++k)
            if (const int column = minorcolumns[k]; column >= 0)
                record.minorwt[k] = in.finite(oxidevalue(in.amount(column)), column);
        if (measured >= 0) {
            record.measured = in.read(measured, true);
            record.measuredfrom = map.columns[measured].from;
        }
        readiron(in, iron, options, record);
        record.P = condition(in, pressure, pressureunit, options.pressure);
        record.T = condition(in, temperature, temperatureunit, options.temperature);
        readdeviations(in, map, spreadcolumns, record);

        auto& kept = in.errors.empty() ? read.warnings : read.errors;
        auto& messages = in.errors.empty() ? in.warnings : in.errors;
        kept.insert(kept.end(), messages.begin(), messages.end());
        if (in.errors.empty()) read.records.push_back(std::move(record));
    }
    return read;
}

void requireconditions(TableRecords& read) {
    std::vector<TableRecord> kept;
    for (TableRecord& record : read.records) {
        const std::string row = "row " + std::to_string(record.row) + ": ";
        if (!record.P)
            read.errors.push_back({record.row, row + "no pressure; give it in a column such as P_kbar, or one for "
                                                     "every row (--pressure)"});
        if (!record.T)
            read.errors.push_back({record.row, row + "no temperature; give it in a column such as T_C, or one for "
                                                     "every row (--temperature)"});
        if (record.P && record.T) kept.push_back(std::move(record));
    }
    read.records = std::move(kept);
    std::stable_sort(read.errors.begin(), read.errors.end(),
                     [](const RowMessage& a, const RowMessage& b) { return a.row < b.row; });
}
