#pragma once
// The twelve melt end-members and the recast of cation proportions into their
// bulk proportions.
#include "model/modelstate/modelstate.h"

// Sets emcount and the end-member names.
void setendmembers(ModelState& s);

// xbulk from catprop: the bulk end-member proportions, summing to 1. ctL is
// left at 0; only the speciation forms it.
void emrecast(ModelState& s);
