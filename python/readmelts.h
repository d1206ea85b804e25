#pragma once
// A composition file or spreadsheet as columns of melts, for a frame: from a
// file, from the bytes of a file-like object, or from a frame's own cells.
#include <pybind11/pybind11.h>

#include <string>

#include "run/tablesource.h"

// The melts read: "title" (str), "P_kbar", "T_C" and "wt" (n by 12, the
// oxides as read), "Fe3_FeTot" (own ratio) and "FeOT_wtpct" (total iron as
// FeO, as read), "minor" (n by 2: P2O5 and NiO as read) and
// "logfO2_measured" (NaN for none), "sd" and "rsd" (n by deviationcount: the
// record's own uncertainties, absolute and relative); "row", each record's
// row (a composition file's record number); "warnings" as (line, title,
// message); "mapping", what a spreadsheet's header was taken to mean (empty
// for a composition file); "skipped", a spreadsheet's rows that could not be
// read, a message each. Raises what the batch command's run raises but for
// the skipped rows.
// `settings` (the sheet, and P, T and the ratio for rows without them) apply
// to a spreadsheet alone, as in the batch command.
pybind11::dict readmelts(const std::string& path, const TableSettings& settings);

// The same of `bytes`, named `name` in messages: a composition file when
// `filename` (the name is a file's) and the name has no spreadsheet's
// extension, else an xlsx workbook by its zip signature or a CSV or TSV text.
pybind11::dict readbytes(const std::string& name, bool filename, const std::string& bytes,
                         const TableSettings& settings);

// The same of a frame's cells as a spreadsheet's, its header first: `headers`
// a text each, `columns` one per header, each an array of numbers (NaN for an
// empty cell) or a list of texts (None for an empty cell). Rows are numbered
// as in the frame's CSV text: the header row 1, the first row 2.
pybind11::dict readcells(const std::string& name, const pybind11::list& headers, const pybind11::list& columns,
                         const TableSettings& settings);
