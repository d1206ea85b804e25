#pragma once
// Non-ideal mixing of the melt end-members: asymmetric (van Laar type)
// formalism with pressure-dependent interaction energies and size parameters.
#include <cmath>
#include <span>

#include "model/modelstate/modelstate.h"

// RT ln(gamma_k) in kJ for end-member k of n, from the upper triangle of W.
double rtlngamma(int k, const realmatrix& W, const realvec& alpha, const realvec& x, int n);

// The size parameters of end-members 1..n: 1, except the larger slL, woL, foL and jdL.
realvec endmembersizes(int n);
// Those of the twelve.
extern const realvec meltsizes;

// rtlngamma for k = 1..n at once, with the same operations in the same order
// for each k, sharing what the twelve have in common.
void rtlngammas(const realmatrix& W, const realvec& alpha, const realvec& x, int n, realvec& result);

// RT ln(gamma_k) as rtlngammas gives it, for the end-members `members` only:
// the same operations in the same order, so the same bits.
void rtlngammasof(const realmatrix& W, const realvec& alpha, const realvec& x, int n, std::span<const int> members,
                  realvec& result);

// Those of the speciation's reactants qL, ctL, slL and woL.
void reactantrtlngammas(const realmatrix& W, const realvec& alpha, const realvec& x, int n, realvec& result);

// RT ln(gamma_k) of the reactants qL, ctL, slL and woL, in that order, for
// the melt's sizes, estimated at the speciation's trials from bulk
// proportions b: X = (1 + 0.75 x) b + x d, d taking 1/4 qL and 1 ctL for 1
// slL and 1 woL, and RT ln gamma_k = -alpha_k (phi.B phi / 2 - (B phi)_k)
// with B_ij = 2 W_ij / (alpha_i + alpha_j) and phi = alpha X / alpha.X, so
// that B alpha b, B alpha d and their three products, formed once, give each
// trial's in a few operations. `spread`, at least the sum of the magnitudes
// of the shares reactantrtlngammas sums and of those summed here, with the
// fractions' own rounding, bounds how far the estimate and reactantrtlngammas
// can be apart: some 300 units in its last place.
// What a pressure fixes for the speciation search: W, and the estimate's
// terms of W alone, B, its magnitudes and their products with alpha d. Built
// once per pressure on each thread.
struct PressureTerms {
    realmatrix W, B, Babs;
    double ad[endmembercount + 1] = {}, adp[endmembercount + 1] = {};  // alpha d and its magnitudes
    double Bd[endmembercount + 1] = {}, Bdp[endmembercount + 1] = {};
    double dsum = 0, dpsum = 0, dd = 0, ddp = 0;
};
const PressureTerms& pressureterms(double P, int n);

class ReactantGammaEstimate {
public:
    ReactantGammaEstimate(const PressureTerms& terms, const realvec& b, int n);
    // False, and nothing estimated, where a size-weighted fraction is no finite number.
    bool at(double x, double result[4], double spread[4]) const;

private:
    double bsum_ = 0, dsum_ = 0, bpsum_ = 0, dpsum_ = 0;  // alpha.b, alpha.d and their magnitudes
    double bb_ = 0, bd_ = 0, dd_ = 0, bbp_ = 0, bdp_ = 0, ddp_ = 0;
    double Bb_[4] = {}, Bd_[4] = {}, Bbp_[4] = {}, Bdp_[4] = {};  // of the reactants
};

// W for pressure P (kbar): every pair of the n end-members, both triangles.
void interactionenergies(realmatrix& W, double P, int n);

// gamma from RT ln gamma (kJ), the exponential in extended precision.
inline double activitycoefficient(double rtlngamma, double RT) {
    return static_cast<double>(std::exp(static_cast<long double>(rtlngamma / RT)));
}

// Rebuilds W for pressure P (kbar) and sets gamma from X and RT.
void meltgamma(ModelState& s, double P);
// Sets gamma from X, RT and the W already in the state.
void gammafromw(ModelState& s);
