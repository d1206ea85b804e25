/*
 * Settles row by row which FeO and Fe2O3 a frame means when a ratio or total iron stands beside
 * them. Each row is first classified against its own analysis, and the oxides are replaced only
 * where exactly one of the two was changed or the analysis has no iron. Other rows keep their
 * input values, and the code returned beside them tells why.
 */
#include "ironcolumns.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "model/iron.h"
#include "model/melt.h"
#include "table/ironsplit.h"

namespace py = pybind11;

namespace {

// Closer than this to the analysis's, a ratio or total is the one read gave.
constexpr double agreement = 1e-9;

struct RowIron {
    IronTaken taken = IronTaken::analysed;
    IronSplit split;
};

RowIron ironof(const quorvex::OxideValues& wt, double ratio, double total) {
    // A total of 0 or below counts as not given, like NaN.
    const bool ratiogiven = !std::isnan(ratio), totalgiven = !std::isnan(total) && total > 0;
    // Comparisons with NaN are false, so iron that is NaN, zero or negative in both oxides counts
    // as absent.
    if (!(wt[FeO] > 0 || wt[Fe2O3] > 0)) {
        if (!totalgiven) return {};
        if (!ratiogiven) return {IronTaken::noratio, {}};
        return {IronTaken::totalset, splitiron(total, ratio)};
    }
    // Made only for its ownratio, so title, P and T are placeholders.
    const quorvex::Melt analysed = quorvex::makemelt({}, 0, 0, wt);
    const double analysedtotal = feototof(wt[FeO], wt[Fe2O3]);
    const bool ratioset = ratiogiven && std::fabs(ratio - analysed.ownratio) > agreement;
    // The tolerance grows with totals above 1: at 8 wt % it is 8e-9, at 0.5 it stays 1e-9.
    const bool totalset = totalgiven && std::fabs(total - analysedtotal) > agreement * std::max(1.0, analysedtotal);
    if (ratioset && totalset) return {IronTaken::conflict, {}};
    if (ratioset) return {IronTaken::ratioset, splitiron(analysedtotal, ratio)};
    if (totalset) return {IronTaken::totalset, splitiron(total, analysed.ownratio)};
    return {};
}

}  // namespace

py::tuple ironcolumns(const Numbers& wt, const Numbers& ratio, const Numbers& total) {
    const py::ssize_t n = ratio.size();
    if (wt.ndim() != 2 || wt.shape(0) != n || wt.shape(1) != oxidecount || total.size() != n)
        throw std::invalid_argument("an n by 12 array of oxides, the ratios and the totals, one row per melt");
    Numbers iron = newnumbers(static_cast<std::size_t>(n), oxidecount);
    py::array_t<int> taken(n);
    const auto in = wt.unchecked<2>();
    auto out = iron.mutable_unchecked<2>();
    for (py::ssize_t i = 0; i < n; ++i) {
        quorvex::OxideValues oxides;
        for (int k = 1; k <= oxidecount; ++k) oxides[k] = out(i, k - 1) = in(i, k - 1);
        const RowIron row = ironof(oxides, ratio.at(i), total.at(i));
        if (row.taken == IronTaken::ratioset || row.taken == IronTaken::totalset) {
            out(i, FeO - 1) = row.split.feo;
            out(i, Fe2O3 - 1) = row.split.fe2o3;
        }
        taken.mutable_at(i) = static_cast<int>(row.taken);
    }
    return py::make_tuple(iron, taken);
}
