/*
 * Makes one pass over the rows, taking the first row delivered as the header and merging every
 * later one into per-column flags that only turn from false to true.
 */
#include "table/tablescan.h"

#include <algorithm>
#include <utility>

#include "table/cells.h"

TableScan scanrows(TableRows& rows) {
    rows.rewind();
    TableScan scan;
    scan.decimalcomma = rows.decimalcomma();
    TableRow row;
    const auto widen = [&scan](std::size_t width) {
        if (width <= scan.width) return;
        scan.width = width;
        for (auto* flags : {&scan.filled, &scan.text, &scan.anything}) flags->resize(width);
    };
    while (rows.next(row)) {
        widen(row.width());
        if (std::exchange(scan.empty, false)) {
            for (const TableCell& cell : row.cells) {
                // Needs cells in ascending column order, as a smaller column would cut the list;
                // columns 0 and 2 give three texts, the middle one empty.
                scan.header.resize(cell.column + 1);
                scan.header[cell.column] = cell.text;
            }
            scan.headerfaults = row.faults;
            continue;
        }
        ++scan.datarows;
        for (const TableCell& cell : row.cells) {
            const std::size_t i = cell.column;
            scan.anything[i] = true;
            if (scan.filled[i] && scan.text[i]) continue;  // nothing more to learn of it
            const CellValue::Kind kind = readcell(cell.text, scan.decimalcomma).kind;
            scan.filled[i] = scan.filled[i] || kind != CellValue::Kind::missing;
            scan.text[i] = scan.text[i] || kind == CellValue::Kind::text;
        }
        for (const TableFault& fault : row.faults)
            if (fault.column >= 0) {
                // A cell at fault can be absent from row.cells, so its column may lie beyond the
                // width widened to above.
                widen(static_cast<std::size_t>(fault.column) + 1);
                scan.filled[fault.column] = true;
            }
    }
    return scan;
}
