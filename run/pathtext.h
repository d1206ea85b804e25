#pragma once
// A path of pressures and temperatures as users give it: points as
// "10:1300,5:1250,0.001:1200" (kbar:°C), or a column of pressures and one of
// temperatures in a spreadsheet, headed as the readers know them (P_kbar,
// P (MPa), T_C, T (K), ...).
#include <optional>
#include <string>
#include <vector>

#include "model/path.h"

// A pressure not below 0 and a temperature above absolute zero as the model
// counts it (°C + 273), both finite.
bool ispathpoint(const quorvex::PathPoint& point);

// One point, "10:1300"; nothing for a text that is not one, or a point with a
// negative pressure or a temperature at or below absolute zero.
std::optional<quorvex::PathPoint> parsepathpoint(const std::string& text);

// Points separated by commas; nothing when any of them is not one.
std::optional<std::vector<quorvex::PathPoint>> parsepathpoints(const std::string& text);

// Why `text` is no path (or point), for a text the two refuse.
std::string notapath(const std::string& text);

// The points of the spreadsheet at `path` (the sheet named, or the first),
// a row each, in the units its headers give, converted to kbar and °C.
// Raises a FileError for a file that cannot be read and a TableError naming
// the file for a table without a pressure and a temperature column, or with a
// row whose pair is not a point.
std::vector<quorvex::PathPoint> readpathfile(const std::string& path, const std::string& sheet = {});
