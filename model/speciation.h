#pragma once
// Internal speciation of the melt, woL + slL = ctL + 1/4 qL: the ctL proportion
// at which the reaction's Gibbs energy vanishes.
#include <array>

#include "model/modelstate/modelstate.h"

// X and the ideal activities at a trial ctL proportion x from the bulk
// proportions b: all twelve, or those of qL, ctL, slL and woL alone.
void idealactivities(const realvec& b, double x, realvec& X, realvec& a, bool reactantsonly);
// Those of qL, ctL, slL and woL alone, in that order, with the same bits.
std::array<double, 4> reactantactivities(const realvec& b, double x);

// The reaction's standard Gibbs energy (kJ) at the state's T and P.
double standardgibbs(const ModelState& s);

// Gibbs energy of the reaction (kJ) with a trial ctL proportion x. Leaves X,
// aideal and gamma for that x in the state.
double ctresidual(ModelState& s, double x);

// The residual ctresidual returns, without touching the state: only the
// activities of qL, ctL, slL and woL, from the W already in the state.
double speciationresidual(const ModelState& s, double x);

// Halves [lo, hi] until its half-width is at most tol, keeping the lower half
// when the residual changes sign over it; returns the final midpoint. Each step
// evaluates the midpoint, the lower end, then the midpoint again, so that the
// last evaluation is always at the midpoint tested.
template <class Residual>
double bisect(const Residual& residual, double lo, double hi, double tol) {
    double mid = (lo + hi) * 0.5;
    while (tol < (hi - lo) * 0.5) {
        double r = residual(mid);
        if (r == 0) return mid;
        const double rlo = residual(lo);
        r = residual(mid);  // leave the state at mid
        if (r * rlo < 0)
            hi = mid;
        else
            lo = mid;
        mid = (lo + hi) * 0.5;
    }
    return mid;
}

// The speciation solve: the state is that of the last residual evaluation,
// as if every evaluation had been ctresidual's.
double bisect(ModelState& s, double lo, double hi, double tol);

// The same search, building W for the state's pressure but leaving the rest
// of the state as it is: the trial it ends on in `last` (NaN when it needs
// none), where bisect leaves the state.
double ctsearch(ModelState& s, double lo, double hi, double tol, double& last);
