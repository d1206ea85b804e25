#include "run/pathtext.h"

#include <cmath>

#include "table/cells.h"
#include "table/headers.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "textio/decimal.h"

using quorvex::PathPoint;

bool ispathpoint(const PathPoint& p) {
    return p.P >= 0 && p.celsius + celsiustokelvin > 0 && std::isfinite(p.P) && std::isfinite(p.celsius);
}

std::optional<PathPoint> parsepathpoint(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::optional<double> P = parsedecimal(std::string_view(text).substr(0, colon));
    const std::optional<double> T = parsedecimal(std::string_view(text).substr(colon + 1));
    if (!P || !T) return std::nullopt;
    const PathPoint point{*P, *T};
    if (!ispathpoint(point)) return std::nullopt;
    return point;
}

std::optional<std::vector<PathPoint>> parsepathpoints(const std::string& text) {
    std::vector<PathPoint> points;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::optional<PathPoint> point = parsepathpoint(text.substr(start, comma - start));
        if (!point) return std::nullopt;
        points.push_back(*point);
        if (comma == std::string::npos) return points;
        start = comma + 1;
    }
}

std::string notapath(const std::string& text) {
    return "\"" + text + "\" is no path: give points as P:T, the pressure in kbar and the temperature in °C, "
           "separated by commas, as 10:1300,5:1250,0.001:1200 (no negative pressure, no temperature at or below "
           "-273 °C)";
}

std::vector<PathPoint> readpathfile(const std::string& path, const std::string& sheet) {
    const std::unique_ptr<TableRows> rows = opentable(path, sheet);
    TableRow row;
    if (!rows->next(row)) throw TableError(path + ": no rows: a path needs a header row and a row per point");
    std::vector<std::string> header;
    for (const TableCell& cell : row.cells) {
        header.resize(cell.column + 1);
        header[cell.column] = cell.text;
    }
    int pcolumn = -1, tcolumn = -1;
    Unit punit = Unit::none, tunit = Unit::none;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const ColumnMeaning m = classifyheader(header[i]);
        if (m.spread != Spread::none || m.unit == Unit::none) continue;
        if (m.quantity == Quantity::pressure && pcolumn < 0) pcolumn = static_cast<int>(i), punit = m.unit;
        if (m.quantity == Quantity::temperature && tcolumn < 0) tcolumn = static_cast<int>(i), tunit = m.unit;
    }
    if (pcolumn < 0 || tcolumn < 0)
        throw TableError(path + ": a path needs a pressure and a temperature column with their units, as P_kbar "
                         "or P (MPa) and T_C or T (K)");
    std::vector<PathPoint> points;
    while (rows->next(row)) {
        const auto cell = [&](int column) {
            for (const TableCell& c : row.cells)
                if (c.column == static_cast<std::size_t>(column)) return readcell(c.text, rows->decimalcomma());
            return readcell({}, rows->decimalcomma());
        };
        const CellValue P = cell(pcolumn), T = cell(tcolumn);
        const PathPoint point{P.kind == CellValue::Kind::number ? convertunit(P.value, punit) : -1,
                              T.kind == CellValue::Kind::number ? convertunit(T.value, tunit) : -celsiustokelvin};
        if (!row.faults.empty() || !ispathpoint(point))
            throw TableError(path + ": row " + std::to_string(row.number) + ": " + quotedcell(header[pcolumn]) +
                             " and " + quotedcell(header[tcolumn]) +
                             " are no pressure and temperature: every row of a path gives both, the pressure not "
                             "negative, the temperature above absolute zero");
        points.push_back(point);
    }
    if (points.empty()) throw TableError(path + ": no points: a path needs a row per point below its header");
    return points;
}
