#include "run/summarytable.h"

#include <cmath>

#include "model/buffers.h"
#include "model/crosschecks.h"
#include "model/diagnostics.h"
#include "run/csvexport.h"
#include "run/targettext.h"
#include "textio/numberchars.h"

using quorvex::Spread;

namespace {

constexpr const char* paperstatistics[] = {"sd", "p16", "p84"};

}  // namespace

SummaryTable::SummaryTable(std::ostream& out, std::optional<int> decimals, bool spreads,
                           const std::optional<quorvex::Target>& target)
    : out_(out), decimals_(decimals), withspreads_(spreads), target_(target) {
    out_ << "file,title,P_kbar,T_C,Fe3_FeTot,logfO2,dQFM,dFROSTQFM,dNNO,dCCO";
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) out_ << ",logfO2_" << m.name;
    if (target_) out_ << ",target,Fe3_FeTot_target,target_roots";
    if (withspreads_) {
        std::vector<std::string> quantities = {"logfO2", "dQFM"};
        if (target_) quantities.emplace_back("Fe3_FeTot_target");
        // From the inputs alone, and beside each with the models' own error.
        for (const std::string& q : quantities)
            for (const char* s : paperstatistics) out_ << ',' << q << '_' << s << ',' << q << '_' << s << "_total";
    }
    out_ << ",diagnostics\r\n";
}

// Empty for a value that is no number, as in the long export.
std::string SummaryTable::number(double v) const {
    if (std::isnan(v)) return {};
    char buf[400];
    const auto res = decimals_ ? fixedchars(buf, buf + sizeof buf, v, *decimals_)
                               : shortestchars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

void SummaryTable::record(const std::string& source, const quorvex::Melt& melt,
                          const quorvex::RecordResults& results, const quorvex::TargetSolution* solution) {
    const quorvex::Result& own = results.own;
    out_ << csvfield(notformula(source)) << ',' << csvfield(notformula(csvtitle(melt.title)));
    for (double v : {melt.P, quorvex::celsius(melt), own.ratio, own.logfo2, own.delqfm,
                     own.logfo2 - quorvex::bufferlogfo2(quorvex::Buffer::frostqfm, melt), own.delnno, own.delcco})
        out_ << ',' << number(v);
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) out_ << ',' << number(m.logfo2(melt, own.ratio));
    if (target_) {
        // The first ratio that meets the target, as the draws take it; the
        // count says when there are more, which the long export lists.
        const bool found = solution && solution->found();
        out_ << ',' << csvfield(describetarget(*target_)) << ',' << (found ? number(solution->roots.front().ratio) : "")
             << ',' << (solution ? solution->roots.size() : 0);
    }
    if (withspreads_) {
        namespace drawn = quorvex::drawnquantity;
        const Spread nothing{.mean = NAN, .sd = NAN, .p16 = NAN, .p50 = NAN, .p84 = NAN};
        std::vector<std::size_t> quantities = {drawn::logfo2, drawn::delqfm};
        if (target_) quantities.push_back(drawn::targetratio);
        for (std::size_t q : quantities) {
            const bool drawnhere = spreads_ && (!quorvex::giventarget(q) || spreads_->targeted);
            const Spread& inputs = drawnhere ? spreads_->inputs[q] : nothing;
            const Spread& total = drawnhere ? spreads_->total[q] : nothing;
            for (double Spread::*statistic : {&Spread::sd, &Spread::p16, &Spread::p84})
                out_ << ',' << number(inputs.*statistic) << ',' << number(total.*statistic);
        }
    }
    out_ << ',' << csvfield(quorvex::diagnosticsline(results.diagnostics)) << "\r\n";
    spreads_.reset();
}
