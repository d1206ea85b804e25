#include "model/calcmodel.h"

#include <cmath>

#include "model/endmembers.h"
#include "model/iron.h"
#include "model/mixing.h"
#include "model/oxides.h"
#include "model/speciation.h"

namespace {

constexpr long double ln10 = 2.302585092994045684L;

// Standard Gibbs energy (kJ) of 4 hmL + 1/2 qL = faL + O2, with the
// standard-state corrections of hmL (four times), qL (half) and faL (once).
double fo2gibbs(double P, double T) {
    long double g = 834.50650281L;
    g -= 0.071305625L * T;
    g -= 14.984544101L * std::sqrt(T);
    g -= 2.435878687L * P;
    g += 0.002683053L * P * P;
    g -= 0.000459128L * P * T;
    g += 0.002073823L * std::sqrt(P * P * P * T);
    g -= 4 * (3.3 + 0 * T - 0.032 * P);
    g -= 0.5L * (0.22L - 0.059L * P);
    g += 13.7L - 0.055L * P;
    return static_cast<double>(g);
}

}  // namespace

double qfmbuffer(double P, double T) {
    return static_cast<double>(42.14743L - 27792.8L / T + 104.59L * P / T - 4.7113L * std::log(static_cast<long double>(T)) +
                               0.0018L * T);
}

double nnobuffer(double P, double T) { return static_cast<double>(0.0466L * P / T + (-24494 / T + 8.917L)); }

double ccobuffer(double P, double T) {
    return static_cast<double>(122.6L * P / T + (-20871 / T) + 0.4362L * std::log(static_cast<long double>(P)) + 3.183L);
}

ModelState modelstate(const quorvex::Melt& melt, double ratio) {
    ModelState s;
    s.P = melt.P;
    s.T = melt.T;
    for (int k = 1; k <= oxidecount; ++k) s.oxidewt[k] = melt.oxidewt[k];
    s.feoin = melt.oxidewt[FeO];
    s.fe2o3in = melt.oxidewt[Fe2O3];
    s.feotot = melt.feotot;
    s.fe3ratio = ratio;
    return s;
}

void preparecalc(ModelState& s) {
    realvec& wt = s.oxidewt;
    const double r = s.fe3ratio;

    s.RT = static_cast<double>(s.T * gasconstant);
    s.emcount = endmembercount;

    // Divide the record's iron between FeO and Fe2O3 at the ratio.
    wt[Fe2O3] = fe2o3atratio(s.feotot, r);
    wt[FeO] = feoatratio(s.feotot, r);
    cationprops(wt, s.catprop, oxidecount, oxygenbasis);
    wt[FeO] = s.feoin;
    wt[Fe2O3] = s.fe2o3in;

    molepercent(s, wt);
    emrecast(s);
}

namespace {

// From the activities of qL, faL and hmL in the state.
double fo2fromactivities(const ModelState& s) {
    const double aq = s.aideal[qL] * s.gamma[qL];
    const double afa = s.aideal[faL] * s.gamma[faL];
    const double ahm = s.aideal[hmL] * s.gamma[hmL];
    const double L = static_cast<double>((std::log(static_cast<long double>(afa)) -
                                          0.5L * std::log(static_cast<long double>(aq))) -
                                         4 * std::log(static_cast<long double>(ahm)));
    const double lnK = -fo2gibbs(s.P, s.T) / s.RT;
    return static_cast<double>((lnK - L) / ln10);
}

}  // namespace

void fugacityresults(ModelState& s) {
    s.logfo2 = fo2fromactivities(s);

    s.qfm = qfmbuffer(s.P, s.T);
    s.nno = nnobuffer(s.P, s.T);
    s.cco = ccobuffer(s.P, s.T);
    s.delqfm = s.logfo2 - s.qfm;
    s.delnno = s.logfo2 - s.nno;
    s.delcco = s.logfo2 - s.cco;
}

void calcmodel(ModelState& s) {
    preparecalc(s);
    bisect(s, speciationlowest, speciationhighest, speciationtolerance);
    fugacityresults(s);
}

double calclogfo2(ModelState& s) {
    preparecalc(s);
    double last;
    ctsearch(s, speciationlowest, speciationhighest, speciationtolerance, last);
    if (std::isnan(last)) {
        fugacityresults(s);
        return s.logfo2;
    }
    // What bisect's final state holds for the three end-members log fO2 needs.
    idealactivities(s.xbulk, last, s.X, s.aideal, false);
    constexpr int needed[] = {qL, faL, hmL};
    realvec rtlng;
    rtlngammasof(s.W, endmembersizes(s.emcount), s.X, s.emcount, needed, rtlng);
    for (int k : needed) s.gamma[k] = activitycoefficient(rtlng[k], s.RT);
    return fo2fromactivities(s);
}
