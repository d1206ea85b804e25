#include "run/csvexport.h"

#include <charconv>

#include "model/iron.h"

namespace {


std::string shortest(double v) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

double ovalueat(const ModelState& s, double ratio) { return static_cast<double>(ovalue(s.feotot, ratio)); }

}  // namespace

std::string csvfield(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string csvname(const std::string& reportpath) {
    const std::string ext = ".txt";
    std::string base = reportpath;
    if (base.size() >= ext.size() && base.compare(base.size() - ext.size(), ext.size(), ext) == 0)
        base.resize(base.size() - ext.size());
    return base + ".csv";
}

CsvExport::CsvExport(std::ostream& out) : out_(out) {
    out_ << "title,row,P (kbar),T (degC),Fe3+/FeTot,log fO2,DelQFM,DelNNO,DelCCO,O value";
    for (const char* oxide : {"SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O", "H2O"})
        out_ << ',' << oxide << " mol %";
    out_ << "\r\n";
}

void CsvExport::write(const ModelState& s, const char* kind, double ratio, double logfo2, double delqfm,
                      double delnno, double delcco, double ovalue) {
    out_ << csvfield(s.title) << ',' << kind;
    for (double v : {s.P, s.T - celsiustokelvin, ratio, logfo2, delqfm, delnno, delcco, ovalue}) out_ << ',' << shortest(v);
    for (int i = 1; i <= oxidecount; ++i) out_ << ',' << shortest(s.molpct[i]);
    out_ << "\r\n";
}

void CsvExport::record(const ModelState& s) {
    write(s, "own", s.fe3ratio, s.logfo2, s.delqfm, s.delnno, s.delcco, ovalueat(s, s.fe3ratio));
}

void CsvExport::row(const ModelState& s) {
    write(s, "table", s.fe3ratio, s.logfo2, s.delqfm, s.delnno, s.delcco, ovalueat(s, s.fe3ratio));
}

void CsvExport::targetrow(const ModelState& record, const TargetAnswer& a) {
    if (a.found) write(record, "target", a.ratio, a.logfo2, a.delqfm, a.delnno, a.delcco, a.ovalue);
}
