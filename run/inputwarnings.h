#pragma once
// How a composition file's columns map to the oxides, and the warnings for
// input that reads without error but is probably misread.
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "common/onebased.h"
#include "model/melt.h"

struct InputWarning {
    long line;              // line of the composition file
    std::string title;      // the record's title; empty for the names line
    std::string message;
};

using WarningSink = std::function<void(const InputWarning&)>;

// Which oxide each of the first twelve value columns feeds.
struct ColumnMap {
    std::array<int, oxidecount + 1> coloxide{};  // [1..12]; 40 for a column that names no oxide
    int namedcolumns = 0;                        // columns among the twelve that name an oxide
    bool fe2o3named = false;
};

// Maps the names line read at `line`, warning of names that match no oxide
// and of columns beyond the twelfth. Trims the names in place.
ColumnMap mapcolumns(stringvec& names, int count, long line, const WarningSink& warn);

// Warnings about one record's values as read: `count` values on its number
// line at `line`, then those of checkvalues.
void checkrecord(const ColumnMap& map, int count, const quorvex::OxideValues& wt, double P, double celsius,
                 const std::string& title, long line, const WarningSink& warn);

// Warnings about a record's values, from a composition file or a spreadsheet:
// oxides `wt` before normalising far from 100 wt %, no FeO, a pressure P
// (kbar) not above 0, a temperature (°C) at or below the model's absolute zero.
void checkvalues(const quorvex::OxideValues& wt, double P, double celsius, const std::string& title, long line,
                 const WarningSink& warn);

// For a names-line column that matches no oxide: what it likely meant, e.g.
// "did you mean SiO2? Names are case-sensitive". Nothing when no oxide comes close.
std::optional<std::string> namehint(const std::string& name);

// A record's twelve oxides should sum to about 100 wt % before normalising.
inline constexpr double lowestplausiblesum = 90;
inline constexpr double highestplausiblesum = 110;
