#pragma once
// The model calculation: log fO2 of the melt from 4 hmL + 1/2 qL = faL + O2,
// and the QFM, NNO and CCO buffers at the same P and T.
#include "model/evaluate.h"
#include "model/melt.h"
#include "model/modelstate/modelstate.h"

// Evaluates the current record (P, T, oxidewt, feoin, fe2o3in, feotot) at the
// Fe3+/FeTot ratio s.fe3ratio. oxidewt holds the same values on return.
void calcmodel(ModelState& s);

// s.logfo2 as calcmodel leaves it, the same bits, computing nothing else of
// the results: the activity coefficients of qL, faL and hmL alone where the
// search ends, and no buffers. The rest of the state is not calcmodel's.
double calclogfo2(ModelState& s);

// Its steps around the speciation solve: RT, the iron split, cation
// proportions, mole per cent and bulk end-members before it; log fO2 and the
// buffers from its activities after it.
void preparecalc(ModelState& s);
void fugacityresults(ModelState& s);

// The state calcmodel takes for the melt at Fe3+/FeTot ratio `ratio`.
ModelState modelstate(const quorvex::Melt& melt, double ratio);

// What a front end gets of the state after calcmodel for the melt.
quorvex::Result resultfromstate(const quorvex::Melt& melt, const ModelState& s);

// log10 fO2 of the three reference buffers at P (kbar) and T (K).
double qfmbuffer(double P, double T);
double nnobuffer(double P, double T);
double ccobuffer(double P, double T);
