#pragma once
// Melts to and from the columns the Python side passes: titles, pressure,
// temperature, the twelve oxides and P2O5 and NiO as read, and the measured
// log fO2; and the arrays and lists the results go back in.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "model/melt.h"

using Numbers = pybind11::array_t<double, pybind11::array::c_style | pybind11::array::forcecast>;

// Titles are bytes in the core; in Python they are str, with any byte that is
// not UTF-8 kept as a lone surrogate, so that a title goes back unchanged.
pybind11::str titletext(const std::string& title);
std::string titlebytes(pybind11::handle title);

// One Melt per entry of `frame`, the tuple the Python side makes of a frame:
// titles, P (kbar), T (°C), the n by 12 oxides (wt %, none negative), the n by
// 2 of P2O5 and NiO, and the measured log fO2 (NaN for none); makemelt of each.
std::vector<quorvex::Melt> meltsfrom(const pybind11::tuple& frame);

// A new array of n doubles, or of rows by columns.
Numbers newnumbers(std::size_t n);
Numbers newnumbers(std::size_t rows, std::size_t columns);

// Each melt's diagnostics on one line, as the export's cell holds them.
pybind11::list diagnosticslines(const std::vector<std::string>& lines);
