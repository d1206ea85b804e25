#include "table/csvtable.h"

#include <algorithm>
#include <string>

#include "table/tableerror.h"

namespace {

// The separator of the first line. Ties go to tab, then semicolon: commas stand
// in names and decimal numbers more often than the other two.
char findseparator(std::string_view text) {
    long tabs = 0, semicolons = 0, commas = 0;
    bool inquotes = false;
    for (char c : text) {
        if (c == '"') inquotes = !inquotes;
        if (inquotes) continue;
        if (c == '\n' || c == '\r') break;
        tabs += c == '\t';
        semicolons += c == ';';
        commas += c == ',';
    }
    if (tabs > 0 && tabs >= semicolons && tabs >= commas) return '\t';
    if (semicolons > 0 && semicolons >= commas) return ';';
    return ',';
}

}  // namespace

Table readcsv(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const char sep = findseparator(text);
    Table table;
    table.decimalcomma = sep == ';';

    long number = 1;
    TableRow row{number, {}, {}};
    std::string cell;
    bool cellstart = true;  // nothing of the current cell read yet
    bool inquotes = false;
    bool filled = false;    // the row holds a non-empty cell
    // Cells past the last column are not kept: in the header row they refuse
    // the table, in another they skip the row.
    const auto endcell = [&] {
        filled = filled || !cell.empty();
        if (row.cells.size() < lastcolumn) {
            row.cells.push_back(table.keep(cell));
        } else if (!cell.empty() && row.faults.empty()) {
            const std::string what = "row " + std::to_string(number) + " holds a cell beyond column " +
                                     std::to_string(lastcolumn) + " (XFD), the last a spreadsheet has";
            if (table.rows.empty()) throw TableError(what + "; the header row can be no wider");
            row.faults.push_back({-1, what});
        }
        cell.clear();
        cellstart = true;
    };
    const auto endrow = [&] {
        endcell();
        if (filled) {
            table.width = std::max(table.width, row.cells.size());
            table.rows.push_back(std::move(row));
        }
        row = {++number, {}, {}};
        filled = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inquotes) {
            if (c != '"')
                cell += c;
            else if (i + 1 < text.size() && text[i + 1] == '"')
                cell += text[++i];
            else
                inquotes = false;
        } else if (c == '"' && cellstart) {
            inquotes = true;
            cellstart = false;
        } else if (c == sep) {
            endcell();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endrow();
        } else {
            cell += c;  // a '"' inside an unquoted cell is an ordinary byte
            cellstart = false;
        }
    }
    if (inquotes) throw TableError("row " + std::to_string(number) + ": a quoted cell is never closed");
    endrow();
    return table;
}
