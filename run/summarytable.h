#pragma once
// The results as a paper's table: one row per record, at its own Fe3+/FeTot,
// with the model's log fO2 and offsets (ΔQFM from the model's own QFM beside
// Frost's), the empirical models, the ratio that meets a target and, when the
// records were drawn within their uncertainties, the spreads. Beside the long
// export, which has a row per record and ratio; the same quoting and the same
// column names, numbers in the shortest form that reads back to the same
// double or rounded to a number of decimals.
#include <optional>
#include <ostream>
#include <string>

#include "model/evaluate.h"
#include "model/montecarlo.h"
#include "model/targetsolver.h"

class SummaryTable {
public:
    // Writes the header row. `decimals`: every number rounded to that many
    // decimals; none, in full. `target`: the one solved for every record.
    SummaryTable(std::ostream& out, std::optional<int> decimals, bool spreads,
                 const std::optional<quorvex::Target>& target);
    // The spreads of the record written next.
    void nextspreads(const quorvex::Spreads& spreads) { spreads_ = spreads; }
    // A record of `source` (the input file), with its target's solution when one is solved.
    void record(const std::string& source, const quorvex::Melt& melt, const quorvex::RecordResults& results,
                const quorvex::TargetSolution* solution);

private:
    std::string number(double v) const;

    std::ostream& out_;
    std::optional<int> decimals_;
    bool withspreads_;
    std::optional<quorvex::Target> target_;
    std::optional<quorvex::Spreads> spreads_;
};
