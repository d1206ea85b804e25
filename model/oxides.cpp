#include "model/oxides.h"

namespace {

struct OxideConstants {
    const char* name;  // stored right-aligned; lookups trim it
    double molarmass;  // g/mol
    int oxygens;
    int cations;
};

constexpr OxideConstants oxidetable[oxidecount] = {
    {" SiO2", 60.08, 2, 1},  {" TiO2", 79.88, 2, 1}, {"Al2O3", 101.96, 3, 2}, {"Cr2O3", 151.99, 3, 2},
    {"Fe2O3", 159.7, 3, 2},  {"  FeO", 71.85, 1, 1}, {"  MnO", 70.94, 1, 1},  {"  MgO", 40.3, 1, 1},
    {"  CaO", 56.08, 1, 1},  {" Na2O", 61.98, 1, 2}, {"  K2O", 94.2, 1, 2},   {"   H2O", 18.015, 1, 2},
};

}  // namespace

void initoxides(ModelState& s) {
    for (int i = 1; i <= oxidecount; ++i) {
        const OxideConstants& c = oxidetable[i - 1];
        s.oxidename[i] = c.name;
        s.molarmass[i] = c.molarmass;
        s.oxygencount[i] = c.oxygens;
        s.cationcount[i] = c.cations;
    }
    for (int i = 1; i <= oxidecount; ++i) {
        s.aideal[i] = -20.0;
        s.oxidewt[i] = 0.0;
    }
    s.RT = static_cast<double>(s.T * 0.0083143L);
}

void cationprops(const ModelState& s, const realvec& wt, realvec& prop, int n, double basis) {
    double O = 0;
    for (int i = 1; i <= n; ++i) {
        prop[i] = wt[i] / s.molarmass[i];
        O = O + s.oxygencount[i] * prop[i];
    }
    const double f = basis / O;
    for (int i = 1; i <= n; ++i) prop[i] = (s.cationcount[i] * f) * prop[i];
}

void molepercent(ModelState& s, const realvec& wt) {
    s.totalwt = 0;
    for (int i = 1; i <= oxidecount; ++i) s.totalwt += wt[i];
    for (int i = 1; i <= oxidecount; ++i) s.molpct[i] = wt[i] / s.molarmass[i];
    double S = 0;
    for (int i = 1; i <= oxidecount; ++i) S += s.molpct[i];
    for (int i = 1; i <= oxidecount; ++i) s.molpct[i] = s.molpct[i] * 100 / S;
}
