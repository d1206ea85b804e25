#include "batch/batchobserver.h"

#include <array>
#include <cmath>
#include <ostream>

#include "model/crosschecks.h"
#include "run/fieldformat.h"
#include "run/modelsdtext.h"
#include "run/targettext.h"
#include "textio/textprims.h"

using quorvex::Melt;
using quorvex::RecordResults;
using quorvex::TargetSolution;

// Titles reach the terminal through showntext: control bytes shown as \xHH, so
// that none acts on it, and cut, so that a title of any length costs no more
// than a line.
BatchObserver::BatchObserver(std::string inname, std::ostream& warnings, std::ostream& table,
                             std::optional<quorvex::Target> target)
    : inname_(std::move(inname)), warnings_(warnings), table_(table), target_(target) {}

void BatchObserver::mapping(const std::string& summary) {
    // Headers are the file's bytes: none may act on the terminal.
    warnings_ << "quorvex-batch: " << inname_ << ": " << visiblebytes(summary) << '\n';
}

void BatchObserver::warning(const InputWarning& w) {
    warnings_ << "quorvex-batch: warning: " << inname_ << ", line " << w.line
              << (w.title.empty() ? "" : " (\"" + showntext(w.title) + "\")") << ": " << w.message << '\n';
}

void BatchObserver::target(const Melt&, const TargetSolution& solution) { solution_ = solution; }

void BatchObserver::spreads(const Melt& melt, const quorvex::Spreads& s) {
    namespace drawnquantity = quorvex::drawnquantity;
    if (csv_) csv_->nextspreads(s);
    if (summary_) summary_->nextspreads(s);
    static const char* const names[] = {"log fO2", "DelQFM", "DelNNO", "DelCCO", "O value", "Fe3+/FeTot"};
    const auto models = quorvex::empiricalmodels();
    for (std::size_t q = 0; q < drawnquantity::count; ++q) {
        if (quorvex::giventarget(q) && !s.targeted) continue;
        // The empirical models' with --models: their log fO2, then the ratio each gives for the target.
        if (q >= drawnquantity::empiricallogfo2 && !models_) continue;
        const std::string name = q < drawnquantity::empiricallogfo2 ? names[q]
                                 : q < drawnquantity::empiricalratio
                                     ? std::string(models[q - drawnquantity::empiricallogfo2].name)
                                     : "Fe3 " + std::string(models[q - drawnquantity::empiricalratio].name);
        const quorvex::Spread &in = s.inputs[q], &all = s.total[q];
        spreadrows_ += fieldtext(name, 10);
        for (double v : {in.nominal, in.mean, in.sd, in.p16, in.p50, in.p84}) spreadrows_ += fieldreal(v, 9, 3);
        for (double v : {all.sd, all.p16, all.p84}) spreadrows_ += fieldreal(v, 10, 3);
        spreadrows_ += fieldreal(s.clippedfraction(), 9, 3) + "  " + showntext(melt.title) + '\n';
    }
}

void BatchObserver::writespreads(std::ostream& out, const quorvex::MonteCarlo& settings) const {
    if (spreadrows_.empty()) return;
    out << "Uncertainty in " << inname_ << ": " << settings.draws << " draws, seed " << settings.seed
        << "; p16 to p84 hold the central 68 %; _total: with each model's own error, sd "
        << listmodelsd(settings.modelsd) << " (" << describemodelsd(settings.modelsd) << ")"
        << (target_ ? "; Fe3+/FeTot: the ratio that meets " + describetarget(*target_) : std::string()) << '\n'
        << fieldtext("quantity", 10) << fieldtext("nominal", 9) << fieldtext("mean", 9) << fieldtext("sd", 9)
        << fieldtext("p16", 9) << fieldtext("p50", 9) << fieldtext("p84", 9) << fieldtext("sd_total", 10)
        << fieldtext("p16_total", 10) << fieldtext("p84_total", 10) << fieldtext("clipped", 9) << "  title\n"
        << spreadrows_;
}

void BatchObserver::writeresiduals(std::ostream& out) const {
    if (residualrows_.empty()) return;
    out << "Models against the log fO2 measured in " << inname_
        << ": each model's log fO2 at the measured Fe3+/FeTot minus the measured\n"
        << fieldtext("measured", 10);
    for (std::string_view name : quorvex::comparednames()) out << fieldtext(std::string(name), 9);
    out << "  title\n" << residualrows_;
    using Stats = quorvex::ResidualStats;
    const std::array<Stats, quorvex::comparedmodels> stats = tallies_.stats();
    const struct {
        const char* name;
        double Stats::*value;
    } rows[] = {{"mean", &Stats::mean}, {"sd", &Stats::sd}, {"RMSE", &Stats::rmse}};
    for (const auto& row : rows) {
        out << fieldtext(row.name, 10);
        for (const Stats& s : stats) out << fieldbounded(s.*row.value, 9, 3);
        out << '\n';
    }
    out << fieldtext("n", 10);
    for (const Stats& s : stats) out << fieldtext(std::to_string(s.n), 9);
    out << '\n';
}

void BatchObserver::record(const Melt& melt, const RecordResults& results) {
    if (!std::isnan(melt.measuredlogfo2)) {
        const quorvex::PerModel r = quorvex::residuals(melt, results.own.logfo2);
        // Bounded: a model far from a measurement must not run its column into the next.
        residualrows_ += fieldbounded(melt.measuredlogfo2, 10, 3);
        for (double residual : r) residualrows_ += fieldbounded(residual, 9, 3);
        tallies_.add(r);
        residualrows_ += "  " + showntext(melt.title) + '\n';
    }
    if (summary_) summary_->record(inname_, melt, results, solution_ ? &*solution_ : nullptr);
    if (!solution_) {
        if (csv_) csv_->record(melt, results);
        if (models_) modelsrow(melt, results.own);
        return;
    }
    if (csv_) csv_->record(melt, results, *target_, *solution_);
    tablerow(melt, *solution_);
    solution_.reset();
}

void BatchObserver::tablerow(const Melt& melt, const TargetSolution& solution) {
    // Titles come last so that the numbers line up whatever their length.
    if (!tablestarted_) {
        table_ << "Target " << describetarget(*target_) << " in " << inname_ << '\n'
               << fieldtext("Fe3+/FeTot", 10) << fieldtext("log fO2", 9) << fieldtext("DelQFM", 9)
               << fieldtext("DelNNO", 9) << fieldtext("DelCCO", 9) << fieldtext("O value", 9) << fieldtext("FeO", 8)
               << fieldtext("Fe2O3", 8);
        if (models_)
            for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) table_ << fieldtext(m.name, 9);
        table_ << "  title\n";
        tablestarted_ = true;
    }
    if (solution.found()) {
        // A melt outside the model's range may meet the target at several ratios: a row for each.
        const std::size_t n = solution.roots.size();
        for (std::size_t i = 0; i < n; ++i) {
            const quorvex::Result& a = solution.roots[i];
            table_ << fieldreal(a.ratio, 10, 4) << fieldreal(a.logfo2, 9, 3) << fieldreal(a.delqfm, 9, 3)
                   << fieldreal(a.delnno, 9, 3) << fieldreal(a.delcco, 9, 3)
                   << fieldreal(static_cast<double>(a.ovalue), 9, 3) << fieldreal(a.feo, 8, 2)
                   << fieldreal(a.fe2o3, 8, 2) << modelratios(melt) << "  " << showntext(melt.title);
            if (n > 1) table_ << "  (ratio " << i + 1 << " of " << n << " that meet the target)";
            table_ << '\n';
        }
    } else {
        table_ << fieldtext("-", 10) << "  " << targetmessage(*target_, solution) << "  " << showntext(melt.title)
               << '\n';
    }
}

std::string BatchObserver::modelratios(const Melt& melt) const {
    if (!models_) return {};
    std::string fields;
    const double logfo2 = quorvex::targetlogfo2(melt, *target_);
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) fields += fieldreal(m.ratio(melt, logfo2), 9, 4);
    return fields;
}

void BatchObserver::modelsrow(const Melt& melt, const quorvex::Result& own) {
    if (!tablestarted_) {
        table_ << "Models in " << inname_ << " at each record's own Fe3+/FeTot\n" << fieldtext("Fe3+/FeTot", 10)
               << fieldtext("log fO2", 9);
        for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) table_ << fieldtext(m.name, 9);
        table_ << "  title\n";
        tablestarted_ = true;
    }
    table_ << fieldreal(own.ratio, 10, 4) << fieldreal(own.logfo2, 9, 3);
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) table_ << fieldreal(m.logfo2(melt, own.ratio), 9, 3);
    table_ << "  " << showntext(melt.title) << '\n';
}
