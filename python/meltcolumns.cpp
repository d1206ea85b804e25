/*
 * Carries melts between Python objects and the model's own types. An incoming frame is a tuple of
 * six columns, whose shapes are checked together before any row is read, and each row then becomes
 * one Melt. Titles travel as raw bytes inside the model and as str in Python, and the two title
 * functions undo each other.
 */
#include "meltcolumns.h"

#include <stdexcept>

namespace py = pybind11;

// Bytes that are not UTF-8 become lone surrogates instead of an error: 0xE9 turns into U+DCE9, and
// titlebytes turns it back into 0xE9.
py::str titletext(const std::string& title) {
    PyObject* text = PyUnicode_DecodeUTF8(title.data(), static_cast<Py_ssize_t>(title.size()), "surrogateescape");
    if (!text) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

std::string titlebytes(py::handle title) {
    // A bytes title is taken unchanged; anything else goes through str(), so a number is accepted
    // as its text.
    if (PyBytes_Check(title.ptr())) return title.cast<std::string>();
    const py::str text = py::str(title);
    PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    if (!bytes) throw py::error_already_set();
    return py::reinterpret_steal<py::bytes>(bytes).cast<std::string>();
}

std::vector<quorvex::Melt> meltsfrom(const py::tuple& frame) {
    const char* const layout = "titles, P, T, an n by 12 array of oxides, an n by 2 of P2O5 and NiO and the "
                               "measured log fO2, one row per melt";
    if (frame.size() != 6) throw std::invalid_argument(layout);
    const auto titles = frame[0].cast<py::list>();
    const auto P = frame[1].cast<Numbers>(), celsius = frame[2].cast<Numbers>(), wt = frame[3].cast<Numbers>(),
               minor = frame[4].cast<Numbers>(), measured = frame[5].cast<Numbers>();
    const std::size_t n = titles.size();
    const auto rows = static_cast<py::ssize_t>(n);
    // The unchecked accessors below do not test their indexes, so a wrong shape has to be stopped
    // here.
    if (P.size() != rows || celsius.size() != rows || wt.ndim() != 2 || wt.shape(0) != rows ||
        wt.shape(1) != oxidecount || minor.ndim() != 2 || minor.shape(0) != rows ||
        minor.shape(1) != quorvex::minoroxidecount || measured.size() != rows)
        throw std::invalid_argument(layout);
    std::vector<quorvex::Melt> melts;
    melts.reserve(n);
    const auto w = wt.unchecked<2>();
    const auto m = minor.unchecked<2>();
    for (std::size_t i = 0; i < n; ++i) {
        quorvex::OxideValues oxides;
        // Oxides are numbered from 1 and array columns from 0, so oxide 1 is read from column 0.
        for (int k = 1; k <= oxidecount; ++k) oxides[k] = w(i, k - 1);
        quorvex::MinorValues minors;
        for (int k = 0; k < quorvex::minoroxidecount; ++k) minors[k] = m(i, k);
        melts.push_back(quorvex::makemelt(titlebytes(titles[i]), P.at(i), celsius.at(i), oxides, {}, minors));
        melts.back().measuredlogfo2 = measured.at(i);
    }
    return melts;
}

Numbers newnumbers(std::size_t n) { return Numbers(static_cast<py::ssize_t>(n)); }

Numbers newnumbers(std::size_t rows, std::size_t columns) {
    return Numbers({static_cast<py::ssize_t>(rows), static_cast<py::ssize_t>(columns)});
}

// Unlike titletext, this conversion has no escape for bad bytes, so the lines must be valid UTF-8.
py::list diagnosticslines(const std::vector<std::string>& lines) {
    py::list list;
    for (const std::string& line : lines) list.append(py::str(line));
    return list;
}
