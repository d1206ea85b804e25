#pragma once
// What is kept of a record after its run, so that it can be calculated again
// at any Fe3+/FeTot ratio: a plot, a target fO2, an export.
#include <string>
#include <vector>

#include "model/modelstate/modelstate.h"

struct MeltRecord {
    std::string title;
    double P = 0;        // kbar
    double T = 0;        // K
    realvec oxidewt;     // wt %, normalised, Fe2O3 floored
    double feoin = 0, fe2o3in = 0, feotot = 0;
    double ownratio = 0;  // the record's own Fe3+/FeTot
};

// Taken from the state after the calculation at the record's own ratio.
MeltRecord meltrecord(const ModelState& s);

// A state ready for calcmodel at any ratio, giving the same results as the run.
ModelState modelstate(const MeltRecord& r);

// The spreadsheet of these records, the same bytes as the export written beside
// a report during its run.
void writecsv(std::ostream& out, const std::vector<MeltRecord>& records);
