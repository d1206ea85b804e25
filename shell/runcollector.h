#pragma once
// What the window keeps of a run besides its report: each record, to plot it
// and solve it again, and the input warnings.
#include <vector>

#include "run/meltrecord.h"
#include "run/runobserver.h"

class RunCollector : public RunObserver {
public:
    void warning(const InputWarning& w) override { warnings.push_back(w); }
    void record(const ModelState& s) override { records.push_back(meltrecord(s)); }

    std::vector<MeltRecord> records;
    std::vector<InputWarning> warnings;
};
