#pragma once
// Non-ideal mixing of the melt end-members: asymmetric (van Laar type)
// formalism with pressure-dependent interaction energies and size parameters.
#include "model/modelstate/modelstate.h"

// RT ln(gamma_k) in kJ for end-member k of n, from the upper triangle of W.
double rtlngamma(int k, const realmatrix& W, const realvec& alpha, const realvec& x, int n);

// Rebuilds W for pressure P (kbar) and sets gamma from X and RT.
void meltgamma(ModelState& s, double P);
