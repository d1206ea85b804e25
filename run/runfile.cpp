#include "run/runfile.h"

#include <array>

#include "model/calcmodel.h"
#include "model/oxides.h"
#include "run/report.h"
#include "textio/compositionfile.h"
#include "textio/errors.h"
#include "textio/textprims.h"

namespace {

constexpr double celsiustokelvin = 273;  // as the model was fitted, not 273.15
constexpr double fe2o3threshold = 1e-5;   // wt %: below this the record counts as Fe2O3-free
constexpr double fe2o3floor = 1e-6;       // wt %: keeps ln a(hmL) finite
constexpr long double ratiofactor = 1.1114L;    // FeO in the record's own Fe3+/FeTot
constexpr long double feototdivisor = 1.11114L;  // Fe2O3 to FeO, for total iron

// Which oxide each of the first twelve value columns feeds.
struct ColumnMap {
    std::array<int, oxidecount + 1> coloxide{};  // [1..12]
    bool fe2o3named = false;
};

ColumnMap readcolumnmap(ModelState& s, LineReader& in) {
    stringvec headernames;
    int count = 0;
    readnames(in, headernames, count);
    ColumnMap map;
    for (int i = 1; i <= oxidecount; ++i) {
        map.coloxide[i] = findname(headernames[i], s.oxidename);
        if (map.coloxide[i] == Fe2O3) map.fe2o3named = true;
    }
    return map;
}

// Stores one number line's values. Oxides that no column feeds enter as 0;
// after the first record an unnamed Fe2O3 enters at the floor, as it has stood
// since the first record was floored.
void storevalues(ModelState& s, const ColumnMap& map, const realvec& linevalues, bool firstrecord) {
    for (int k = 1; k <= oxidecount; ++k) s.oxidewt[k] = 0;
    bool anyoxide = false;
    for (int i = 1; i <= oxidecount; ++i) {
        const double v = linevalues[i];
        s.oxidewt[map.coloxide[i]] = v > 0 ? v : 0;
    }
    for (int k = 1; k <= oxidecount; ++k) anyoxide = anyoxide || s.oxidewt[k] > 0;
    if (!map.fe2o3named && !firstrecord && anyoxide) s.oxidewt[Fe2O3] = fe2o3floor;
}

// Normalises the record to 100 wt % and fixes its own iron ratio and total iron.
void prepareiron(ModelState& s) {
    double S = 0;
    for (int k = 1; k <= oxidecount; ++k) S += s.oxidewt[k];
    for (int k = 1; k <= oxidecount; ++k) s.oxidewt[k] = s.oxidewt[k] * 100 / S;
    if (s.oxidewt[Fe2O3] < fe2o3threshold) s.oxidewt[Fe2O3] = fe2o3floor;
    s.feoin = s.oxidewt[FeO];
    s.fe2o3in = s.oxidewt[Fe2O3];
    s.fe3ratio = static_cast<double>(s.fe2o3in / (s.feoin * ratiofactor + s.fe2o3in));
    s.feotot = static_cast<double>(s.fe2o3in / feototdivisor + s.feoin);
}

void processrecord(ModelState& s, std::ostream& out) {
    prepareiron(s);
    calcmodel(s);
    out << '\n';
    writeblock(out, s, s.oxidewt, s.aideal, s.xbulk, oxidecount, s.emcount);
    out << '\n';
    writetablehead(out);
    for (double r : tableratios) {
        s.fe3ratio = r;
        calcmodel(s);
        writetablerow(out, s);
    }
    out << '\n';
}

}  // namespace

void runfile(ModelState& s, std::istream& in, const std::string& inname, std::ostream& out,
             const std::string& outname) {
    s.P = 15;
    s.T = 1473;
    initoxides(s);

    LineReader reader(in);
    const ColumnMap map = readcolumnmap(s, reader);
    for (bool first = true;; first = false) {
        if (readtitle(reader, s.title)) break;
        s.P = readnumber(reader, "pressure", inname);
        s.T = readnumber(reader, "temperature", inname) + celsiustokelvin;

        const long numberline = reader.line();
        realvec linevalues;  // columns the line does not reach count as absent
        int count = 0;
        try {
            readreals(reader, linevalues, count);
        } catch (const ErrorExit& e) {
            throw InputError(e.what(), inname, numberline);
        }
        storevalues(s, map, linevalues, first);
        processrecord(s, out);
        if (!out) throw FileError(outname, reportwritefailure);
    }
}
