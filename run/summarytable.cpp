#include "run/summarytable.h"

#include <charconv>
#include <cmath>

#include "model/buffers.h"
#include "model/crosschecks.h"
#include "model/diagnostics.h"
#include "run/csvexport.h"
#include "run/targettext.h"

using quorvex::Spread;

namespace {

constexpr const char* spreadstatistics[] = {"sd", "p16", "p84"};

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
        for (const std::string& q : quantities)
            for (const char* s : spreadstatistics) out_ << ',' << q << '_' << s;
    }
    out_ << ",diagnostics\r\n";
}

// Empty for a value that is no number, as in the long export.
std::string SummaryTable::number(double v) const {
    if (std::isnan(v)) return {};
    char buf[400];
    const auto res = decimals_ ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, *decimals_)
                               : std::to_chars(buf, buf + sizeof buf, v);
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
        const Spread nothing{.mean = NAN, .sd = NAN, .p16 = NAN, .p50 = NAN, .p84 = NAN};
        std::vector<Spread> quantities = {spreads_ ? spreads_->logfo2 : nothing, spreads_ ? spreads_->delqfm : nothing};
        if (target_) quantities.push_back(spreads_ && spreads_->targetratio ? *spreads_->targetratio : nothing);
        for (const Spread& q : quantities)
            for (double v : {q.sd, q.p16, q.p84}) out_ << ',' << number(v);
    }
    out_ << ',' << csvfield(quorvex::diagnosticsline(results.diagnostics)) << "\r\n";
    spreads_.reset();
}
