#pragma once
// The lines of the report: the fixed header, a record's composition block and
// its table of results over the Fe3+/FeTot ratios. Every line ends with LF.
#include <ostream>

#include "model/modelstate/modelstate.h"

void writeheader(std::ostream& out);

// The composition block of the current record, from the calculation at its
// own ratio.
void writeblock(std::ostream& out, const ModelState& s, const realvec& wt, const realvec& aideal,
                const realvec& xbulk, int noxides, int nem);

void writetablehead(std::ostream& out);

// One table row: the ratio, log fO2, the buffer offsets and the O value.
void writetablerow(std::ostream& out, const ModelState& s);
