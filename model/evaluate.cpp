#include "model/evaluate.h"

#include "model/calcmodel.h"
#include "model/diagnostics.h"
#include "model/iron.h"
#include "model/modelstate/modelstate.h"

namespace {

template <int N>
OneBased<double, N> firstentries(const realvec& v) {
    OneBased<double, N> out;
    for (int i = 1; i <= N; ++i) out[i] = v[i];
    return out;
}

}  // namespace

quorvex::Result resultfromstate(const quorvex::Melt& melt, const ModelState& s) {
    using namespace quorvex;
    const double ratio = s.fe3ratio;
    Result r;
    r.ratio = ratio;
    r.logfo2 = s.logfo2;
    r.qfm = s.qfm;
    r.nno = s.nno;
    r.cco = s.cco;
    r.delqfm = s.delqfm;
    r.delnno = s.delnno;
    r.delcco = s.delcco;
    r.ovalue = ovalue(melt.feotot, ratio);
    r.feo = feoatratio(melt.feotot, ratio);
    r.fe2o3 = fe2o3atratio(melt.feotot, ratio);
    r.molpct = firstentries<oxidecount>(s.molpct);
    r.totalwt = s.totalwt;
    r.xbulk = firstentries<endmembercount>(s.xbulk);
    r.X = firstentries<endmembercount>(s.X);
    r.aideal = firstentries<endmembercount>(s.aideal);
    r.gamma = firstentries<endmembercount>(s.gamma);
    return r;
}

namespace quorvex {

Result evaluate(const Melt& melt, double ratio) {
    ModelState s = modelstate(melt, ratio);
    calcmodel(s);
    return resultfromstate(melt, s);
}

RecordResults evaluaterecord(const Melt& melt) {
    RecordResults results;
    results.own = evaluate(melt, melt.ownratio);
    for (std::size_t i = 0; i < tablerows; ++i) results.table[i] = evaluate(melt, tableratios[i]);
    results.diagnostics = diagnose(melt, results);
    return results;
}

double logfo2at(const Melt& melt, double ratio) {
    ModelState s = modelstate(melt, ratio);
    return calclogfo2(s);
}

std::vector<double> logfo2curve(const Melt& melt, const std::vector<double>& ratios) {
    std::vector<double> curve;
    curve.reserve(ratios.size());
    for (double r : ratios) curve.push_back(logfo2at(melt, r));
    return curve;
}

BufferLevels referencebuffers(const Melt& melt) {
    return {qfmbuffer(melt.P, melt.T), nnobuffer(melt.P, melt.T), ccobuffer(melt.P, melt.T)};
}

}  // namespace quorvex
