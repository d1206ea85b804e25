#include "readmelts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "deviationcolumns.h"
#include "meltcolumns.h"
#include "model/iron.h"
#include "run/inputfile.h"
#include "run/recordreader.h"
#include "table/csvtable.h"
#include "table/heldrows.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "table/tablescan.h"
#include "table/xlsxtable.h"

namespace py = pybind11;

namespace {

struct ReadMelts {
    std::vector<RecordValues> records;
    std::vector<quorvex::Melt> melts;
    std::vector<InputWarning> warnings;
    std::string mapping;
    std::vector<std::string> skipped;
};

// Reads every record of `source`; a table's skipped rows are kept rather than raised.
void readall(MeltSource& source, const TableSource* table, ReadMelts& read) {
    while (std::optional<RecordValues> v = source.nextvalues()) {
        read.melts.push_back(meltof(*v));
        read.records.push_back(std::move(*v));
    }
    if (!table) return;
    read.mapping = table->summary();
    for (const RowMessage& e : table->skipped()) read.skipped.push_back(e.text);
}

void readspreadsheet(const std::string& name, const TableSettings& settings, ReadMelts& read) {
    const WarningSink warn = [&](const InputWarning& w) { read.warnings.push_back(w); };
    TableSource table(name, settings, warn);
    readall(table, &table, read);
}

void readcomposition(std::istream& in, const std::string& name, ReadMelts& read) {
    const WarningSink warn = [&](const InputWarning& w) { read.warnings.push_back(w); };
    RecordReader records(in, name, warn);
    readall(records, nullptr, read);
}

// Rows not from a file, mapped as maptable maps a file's.
TableSettings mapped(const std::string& name, std::shared_ptr<TableRows> rows, TableSettings settings) {
    try {
        HeaderMap map = mapheaders(scanrows(*rows));
        settings.mapped = MappedTable{std::move(rows), std::move(map)};
        return settings;
    } catch (const TableError& e) {
        throw TableError(name + ": " + e.what());
    }
}

py::dict framecolumns(const ReadMelts& read) {
    const std::size_t n = read.records.size();
    py::list titles;
    Numbers P = newnumbers(n), T = newnumbers(n), own = newnumbers(n), feot = newnumbers(n), measured = newnumbers(n);
    Numbers wt = newnumbers(n, oxidecount), minor = newnumbers(n, quorvex::minoroxidecount);
    Numbers sd = newnumbers(n, deviationcount), rsd = newnumbers(n, deviationcount);
    py::array_t<long> rows(static_cast<py::ssize_t>(n));
    auto w = wt.mutable_unchecked<2>();
    auto m = minor.mutable_unchecked<2>();
    for (std::size_t i = 0; i < n; ++i) {
        const RecordValues& r = read.records[i];
        titles.append(titletext(r.title));
        P.mutable_at(i) = r.P;
        T.mutable_at(i) = r.celsius;
        for (int k = 1; k <= oxidecount; ++k) w(i, k - 1) = r.wt[k];
        for (int k = 0; k < quorvex::minoroxidecount; ++k) m(i, k) = r.minorwt[k];
        measured.mutable_at(i) = read.melts[i].measuredlogfo2;
        deviationrows(r.deviations, sd.mutable_data(i, 0), rsd.mutable_data(i, 0));
        own.mutable_at(i) = read.melts[i].ownratio;
        // As entered, beside the oxides as entered; the melt's own is normalised.
        feot.mutable_at(i) = feototof(r.wt[FeO], r.wt[Fe2O3]);
        rows.mutable_at(i) = r.origin.line;
    }
    py::list warnings;
    for (const InputWarning& w : read.warnings)
        warnings.append(py::make_tuple(w.line, titletext(w.title), titletext(w.message)));
    py::list skipped;
    for (const std::string& line : read.skipped) skipped.append(titletext(line));

    py::dict frame;
    frame["title"] = titles;
    frame["P_kbar"] = P;
    frame["T_C"] = T;
    frame["wt"] = wt;
    frame["minor"] = minor;
    frame["logfO2_measured"] = measured;
    frame["Fe3_FeTot"] = own;
    frame["FeOT_wtpct"] = feot;
    frame["sd"] = sd;
    frame["rsd"] = rsd;
    frame["row"] = rows;
    frame["warnings"] = warnings;
    frame["mapping"] = titletext(read.mapping);
    frame["skipped"] = skipped;
    return frame;
}

// A cell's text as a spreadsheet would hold the number: the shortest that
// reads back as it; none for NaN.
std::string numbertext(double x) {
    if (std::isnan(x)) return {};
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, x).ptr;
    return {text, static_cast<std::size_t>(end - text)};
}

// The frame's column `column` as cells, empty where it holds nothing.
std::vector<std::string> columncells(py::handle column, std::size_t rows) {
    std::vector<std::string> cells(rows);
    if (py::isinstance<py::list>(column)) {
        const auto texts = column.cast<py::list>();
        if (texts.size() != rows) throw std::invalid_argument("every column has a cell per row");
        for (std::size_t i = 0; i < rows; ++i)
            if (!texts[i].is_none()) cells[i] = titlebytes(texts[i]);
        return cells;
    }
    const auto numbers = column.cast<Numbers>();
    if (static_cast<std::size_t>(numbers.size()) != rows) throw std::invalid_argument("every column has a cell per row");
    for (std::size_t i = 0; i < rows; ++i) cells[i] = numbertext(numbers.at(static_cast<py::ssize_t>(i)));
    return cells;
}

}  // namespace

py::dict readmelts(const std::string& path, const TableSettings& settings) {
    ReadMelts read;
    {
        py::gil_scoped_release nogil;
        if (istablefile(path)) {
            readspreadsheet(path, settings, read);
        } else {
            std::ifstream in = openinput(path);
            readcomposition(in, path, read);
        }
    }
    return framecolumns(read);
}

py::dict readbytes(const std::string& name, bool filename, const std::string& bytes, const TableSettings& settings) {
    ReadMelts read;
    {
        py::gil_scoped_release nogil;
        if (filename && !istablefile(name)) {
            std::istringstream in(bytes);
            readcomposition(in, name, read);
        } else {
            std::shared_ptr<TableRows> rows;
            try {
                if (bytes.rfind("PK\x03\x04", 0) == 0) {
                    rows = XlsxRows::openbytes(bytes, settings.sheet);
                } else {
                    if (!settings.sheet.empty())
                        throw TableError("a sheet is named, but the text is no workbook with sheets");
                    rows = std::make_shared<CsvRows>(std::make_unique<std::istringstream>(bytes));
                }
            } catch (const TableError& e) {
                throw TableError(name + ": " + e.what());
            }
            readspreadsheet(name, mapped(name, std::move(rows), settings), read);
        }
    }
    return framecolumns(read);
}

py::dict readcells(const std::string& name, const py::list& headers, const py::list& columns,
                   const TableSettings& settings) {
    if (headers.size() != columns.size()) throw std::invalid_argument("a column per header");
    auto table = std::make_shared<HeldRows>();
    const std::size_t width = headers.size();
    const std::size_t rows = width ? py::len(columns[0]) : 0;
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> header;
    for (std::size_t j = 0; j < width; ++j) {
        header.push_back(titlebytes(headers[j]));
        cells.push_back(columncells(columns[j], rows));
    }
    table->add(1, std::move(header));
    for (std::size_t i = 0; i < rows; ++i) {
        std::vector<std::string> row;
        for (std::size_t j = 0; j < width; ++j) row.push_back(std::move(cells[j][i]));
        table->add(static_cast<long>(i) + 2, std::move(row));
    }
    ReadMelts read;
    {
        py::gil_scoped_release nogil;
        readspreadsheet(name, mapped(name, std::move(table), settings), read);
    }
    return framecolumns(read);
}
