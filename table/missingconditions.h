#pragma once
// What a spreadsheet leaves out and a run needs: pressure, temperature, and
// the Fe3+/FeTot that divides total iron, for the rows that give none. The
// window and the page ask for them before a run.
#include "table/headers.h"

struct MissingConditions {
    bool pressure = false, temperature = false, ratio = false;
    bool any() const { return pressure || temperature || ratio; }
};

// What the spreadsheet's header gives no column for (or a column empty in
// every row).
MissingConditions missingconditions(const HeaderMap& map);
