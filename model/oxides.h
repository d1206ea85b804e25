#pragma once
// The oxide table and the conversions of a wt % composition to cation
// proportions and mole per cent.
#include "model/modelstate/modelstate.h"

// Fills the oxide table; clears oxidewt and aideal; RT from the current T.
void initoxides(ModelState& s);

// prop[i] := cations of oxide i per `basis` oxygens, for i = 1..n.
void cationprops(const ModelState& s, const realvec& wt, realvec& prop, int n, double basis);

// Sets totalwt and molpct from wt.
void molepercent(ModelState& s, const realvec& wt);
