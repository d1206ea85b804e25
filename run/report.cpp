#include "run/report.h"

#include <string>

#include "model/iron.h"
#include "run/fieldformat.h"

namespace {

// log fO2 below this comes from an Fe2O3 content at the floor value and means nothing.
constexpr double undefinedlogfo2 = -30;

void line(std::ostream& out, const std::string& text) { out << text << '\n'; }

}  // namespace

void writeheader(std::ostream& out) {
    line(out, "Output from program Quorvex (ANW Veskar, modified May 2020)");
    line(out, "Melt oxygen fugacity and Fe3/FeTot, calculated");
    line(out, "using the model of Veskar et al, J Pet 2018");
    line(out, "");
    line(out, "");
    line(out, "* For any desired fo2 or Fe3/FeTot, interpolate results to find *");
    line(out, "* and insert the O value in your KORVENTHAL bulk composition.   *");
    line(out, "* If anhydrous, remove H2O value from the list                  *");
}

void writeblock(std::ostream& out, const ModelState& s, const realvec& wt, const realvec& aideal,
                const realvec& xbulk, int noxides, int nem) {
    for (int i = 0; i < 4; ++i) line(out, "");
    line(out, std::string(80, '_'));
    line(out, "");
    // The title is streamed, not joined into a line: it may be of any length.
    out << s.title;
    line(out, fieldreal(s.P, 10, 1) + " kbar" + fieldrounded(s.T - celsiustokelvin, 6) + "\xC2\xB0" "C");
    line(out, "");
    line(out, fieldtext("oxide", 5) + fieldtext("wt %", 8) + fieldtext("mol %", 8) + fieldtext("prop", 32) +
                  fieldtext("act", 12) + fieldtext("var", 12));
    line(out, "");
    for (int i = 1; i <= noxides; ++i) {
        std::string row = fieldtext(s.oxidename[i], 5) + fieldreal(wt[i], 8, 2) + fieldreal(s.molpct[i], 8, 2);
        if (i <= nem) {
            row += fieldtext(s.emname[i], 20) + fieldreal(s.X[i], 12, 4) + fieldreal(aideal[i] * s.gamma[i], 12, 4);
            row += i == ctL ? fieldtext("-", 12) : fieldreal(xbulk[i], 12, 4);
        }
        line(out, row);
    }
    line(out, "");
    line(out, fieldtext("totals", 6) + fieldreal(s.totalwt, 7, 2) + fieldtext("100.0", 8));
    line(out, "");
    if (s.logfo2 < undefinedlogfo2)
        line(out, "logfo2: undefined (zero Fe2O3)");
    else
        line(out, "logfo2:" + fieldreal(s.logfo2, 8, 3) + "  (DelQFM:" + fieldreal(s.delqfm, 8, 3) +
                      ",  DelNNO:" + fieldreal(s.delnno, 8, 3) + ",  DelCCO:" + fieldreal(s.delcco, 8, 3) + ")");
    line(out, "");
    line(out, "Bulk comp for KORVENTHAL:");
    line(out, "%  H2O  SiO2  Al2O3  CaO   MgO   FeO   K2O  Na2O  TiO2    O  Cr2O3");
    const realvec& m = s.molpct;
    // All iron as FeO, and one extra O for each Fe2O3; MnO has no place here.
    const double bulk[] = {m[H2O], m[SiO2], m[Al2O3], m[CaO], m[MgO], 2 * m[Fe2O3] + m[FeO],
                           m[K2O], m[Na2O], m[TiO2],  m[Fe2O3], m[Cr2O3]};
    std::string comp;
    for (double v : bulk) comp += fieldreal(v, 6, 2);
    out << comp << "   % ";
    line(out, s.title);
}

void writetablehead(std::ostream& out) {
    line(out, "Results of changing Fe3/FeT ratio:");
    line(out, fieldtext("Ratio", 9) + fieldtext("logfo2", 9) + fieldtext("DelQFM", 9) + fieldtext("DelNNO", 9) +
                  fieldtext("DelCCO", 9) + fieldtext("O value", 12));
}

void writetablerow(std::ostream& out, const ModelState& s) {
    const long double o = ovalue(s.feotot, s.fe3ratio);
    line(out, fieldreal(s.fe3ratio, 9, 3) + fieldreal(s.logfo2, 9, 3) + fieldreal(s.delqfm, 9, 3) +
                  fieldreal(s.delnno, 9, 3) + fieldreal(s.delcco, 9, 3) + fieldreal(o, 12, 2));
}
