#pragma once
// What the batch command adds to a run: input warnings on standard error, the
// spreadsheet export and the solved ratio for a target fO2 per record. Titles
// go to the terminal with their control bytes shown as \xHH, cut past 256 bytes.
#include <iosfwd>
#include <optional>
#include <string>

#include "model/residuals.h"
#include "model/targetsolver.h"
#include "run/csvexport.h"
#include "run/runobserver.h"
#include "run/summarytable.h"

class BatchObserver : public RunObserver {
public:
    // `target` is the one the run solves, if any.
    BatchObserver(std::string inname, std::ostream& warnings, std::ostream& table,
                  std::optional<quorvex::Target> target);
    // Records are exported there from now on.
    void exportto(CsvExport* csv) { csv_ = csv; }
    // And summarised there, a row per record.
    void summarizeto(SummaryTable* summary) { summary_ = summary; }
    // The empirical models beside the model: their log fO2 at each record's own
    // ratio, or, when a target is solved, the ratio each gives for it.
    void showmodels() { models_ = true; }
    void mapping(const std::string& summary) override;
    void warning(const InputWarning& w) override;
    void target(const quorvex::Melt& melt, const quorvex::TargetSolution& solution) override;
    void spreads(const quorvex::Melt& melt, const quorvex::Spreads& spreads) override;
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results) override;
    // The table of spreads, when records were drawn within their uncertainties;
    // after the run, so that it does not interleave with the target's table.
    void writespreads(std::ostream& out, const quorvex::MonteCarlo& settings) const;
    // When records carry a measured log fO2: each model's residual per record
    // and their mean, sd, RMSE and count per model; after the run.
    void writeresiduals(std::ostream& out) const;

private:
    void tablerow(const quorvex::Melt& melt, const quorvex::TargetSolution& solution);
    void modelsrow(const quorvex::Melt& melt, const quorvex::Result& own);
    // The models' ratios for the target, as table fields.
    std::string modelratios(const quorvex::Melt& melt) const;

    std::string inname_;
    std::ostream& warnings_;
    std::ostream& table_;
    CsvExport* csv_ = nullptr;
    SummaryTable* summary_ = nullptr;
    std::optional<quorvex::Target> target_;
    std::optional<quorvex::TargetSolution> solution_;  // of the record about to be written
    std::string spreadrows_;  // the table of spreads, a block of rows per record
    std::string residualrows_;  // a row per record with a measured log fO2
    quorvex::ResidualTallies tallies_;
    bool tablestarted_ = false;
    bool models_ = false;
};
