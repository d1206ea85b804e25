#pragma once
// Every model against experiments: each one's log fO2 at the Fe3+/FeTot
// measured on a melt minus the log fO2 measured with it, and the mean, spread
// and root mean square of these over many melts.
#include <array>
#include <cmath>
#include <string_view>

#include "model/evaluate.h"

namespace quorvex {

// The thermodynamic model first, then the empirical models in their order.
inline constexpr std::size_t comparedmodels = 4;
using PerModel = std::array<double, comparedmodels>;

// Short names, as the spreadsheet's headers give them: "V2018", "KC1991", ...
std::array<std::string_view, comparedmodels> comparednames();

// Each model's log fO2 at the melt's own ratio minus melt.measuredlogfo2,
// `logfo2` being the thermodynamic model's there. NaN for a melt with no
// measurement or without ferric iron.
PerModel residuals(const Melt& melt, double logfo2);

struct ResidualStats {
    long n = 0;
    double mean = NAN, sd = NAN, rmse = NAN;  // sd with n - 1: NaN for fewer than two
};

// Residuals added one at a time; those that are no finite number are passed over.
class ResidualTally {
public:
    void add(double residual);
    ResidualStats stats() const;

private:
    long n_ = 0;
    double mean_ = 0, m2_ = 0, squares_ = 0;  // Welford's running mean and sum of squared deviations
};

// A tally for each model, fed a record's residuals at a time.
class ResidualTallies {
public:
    void add(const PerModel& residuals);
    std::array<ResidualStats, comparedmodels> stats() const;

private:
    std::array<ResidualTally, comparedmodels> tallies_;
};

}  // namespace quorvex
