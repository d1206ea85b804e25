#pragma once
// Non-ideal mixing of the melt end-members: asymmetric (van Laar type)
// formalism with pressure-dependent interaction energies and size parameters.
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

// RT ln(gamma_k) of the reactants qL, ctL, slL and woL, in that order, for the
// melt's sizes, estimated: each pair's share multiplied by the reciprocal of
// its size sum rather than divided by it, and the shares outside an
// end-member's own pairs summed once for all four. `spread`, at least the sum
// of the shares' magnitudes, bounds how far the estimate and
// reactantrtlngammas can be apart: some 200 units in its last place. False,
// and nothing estimated, where a size-weighted fraction is no finite number.
bool estimatedreactantrtlngammas(const realmatrix& W, const realvec& x, int n, double result[4], double spread[4]);

// W for pressure P (kbar): every pair of the n end-members, both triangles.
void interactionenergies(realmatrix& W, double P, int n);

// Rebuilds W for pressure P (kbar) and sets gamma from X and RT.
void meltgamma(ModelState& s, double P);
// Sets gamma from X, RT and the W already in the state.
void gammafromw(ModelState& s);
