#include "model/rootsearch.h"

#include <cmath>
#include <optional>

namespace quorvex {

namespace {

double logit(double r) { return std::log(r / (1 - r)); }

bool opposite(double a, double b) { return (a < 0 && b > 0) || (a > 0 && b < 0); }

struct Crossing {
    double at;
    bool jump;  // f jumps across 0 at `at` rather than meeting it
};

// Halves [lo, hi], over which f changes sign from flo to fhi, until lo and hi
// are neighbouring doubles. Nothing when f is not a number inside, or when
// the sign change is a pole rather than a root.
std::optional<Crossing> bisect(const std::function<double(double)>& f, double lo, double hi, double flo, double fhi) {
    const double largest = std::fmax(std::abs(flo), std::abs(fhi));
    for (;;) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        const double fmid = f(mid);
        if (fmid == 0) return Crossing{mid, false};
        if (std::isnan(fmid)) return std::nullopt;
        if (opposite(flo, fmid)) {
            hi = mid;
            fhi = fmid;
        } else {
            lo = mid;
            flo = fmid;
        }
    }
    const bool lowbest = std::abs(flo) <= std::abs(fhi);
    const double nearest = std::abs(lowbest ? flo : fhi);
    if (nearest > largest) return std::nullopt;  // a pole
    return Crossing{lowbest ? lo : hi, nearest > jumplimit};
}

}  // namespace

std::vector<double> ratiogrid(double lo, double hi, int points) {
    std::vector<double> grid(points);
    const double a = logit(lo), b = logit(hi);
    for (int i = 0; i < points; ++i) {
        const double t = a + (b - a) * i / (points - 1);
        grid[i] = 1 / (1 + std::exp(-t));
    }
    // Exact ends, not their round trip through the logit.
    grid.front() = lo;
    grid.back() = hi;
    return grid;
}

std::vector<double> findroots(const std::function<double(double)>& f, double lo, double hi, int points,
                              std::vector<double>* jumps) {
    const std::vector<double> grid = ratiogrid(lo, hi, points);
    std::vector<double> values(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i) values[i] = f(grid[i]);
    return rootsongrid(f, grid, values, jumps);
}

std::vector<double> rootsongrid(const std::function<double(double)>& f, const std::vector<double>& grid,
                                const std::vector<double>& values, std::vector<double>* jumps) {
    std::vector<double> roots;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        if (values[i] == 0) roots.push_back(grid[i]);
        if (i + 1 < grid.size() && opposite(values[i], values[i + 1]))
            if (const auto crossing = bisect(f, grid[i], grid[i + 1], values[i], values[i + 1])) {
                if (!crossing->jump)
                    roots.push_back(crossing->at);
                else if (jumps)
                    jumps->push_back(crossing->at);
            }
    }
    return roots;
}

}  // namespace quorvex
