#include "exportcolumns.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "model/buffers.h"
#include "model/crosschecks.h"
#include "model/oxides.h"
#include "model/residuals.h"
#include "run/csvexport.h"

using quorvex::Melt;
using quorvex::Result;

namespace {

// Every column the module knows, by its header in the export.
std::map<std::string, ExportColumn> knowncolumns() {
    std::map<std::string, ExportColumn> known = {
        {"title", {"title", nullptr}},
        {"row", {"row", nullptr}},
        {"target", {"target", nullptr}},
        {"P (kbar)", {"P_kbar", [](const Melt& m, const Result&) { return m.P; }, true}},
        {"T (degC)", {"T_C", [](const Melt& m, const Result&) { return m.T - celsiustokelvin; }, true}},
        {"Fe3+/FeTot", {"Fe3_FeTot", [](const Melt&, const Result& r) { return r.ratio; }}},
        {"log fO2", {"logfO2", [](const Melt&, const Result& r) { return r.logfo2; }}},
        {"DelQFM", {"dQFM", [](const Melt&, const Result& r) { return r.delqfm; }}},
        {"DelNNO", {"dNNO", [](const Melt&, const Result& r) { return r.delnno; }}},
        {"DelCCO", {"dCCO", [](const Melt&, const Result& r) { return r.delcco; }}},
        {"O value", {"O_value", [](const Melt&, const Result& r) { return static_cast<double>(r.ovalue); }}},
        {"FeO wt %", {"FeO_wtpct", [](const Melt&, const Result& r) { return r.feo; }}},
        {"Fe2O3 wt %", {"Fe2O3_wtpct", [](const Melt&, const Result& r) { return r.fe2o3; }}},
    };
    for (int i = 1; i <= oxidecount; ++i) {
        const std::string oxide = oxidetable[i].name;
        // The iron's mole per cent are the analysed melt's: at another ratio the wt % split says more.
        known[oxide + " mol %"] = {oxide + "_molpct", [i](const Melt&, const Result& r) { return r.molpct[i]; },
                                   false, i == FeO || i == Fe2O3};
    }
    for (const quorvex::BufferInfo& b : quorvex::buffers()) {
        const std::string label = quorvex::bufferlabel(b.buffer);
        known["Del" + label] = {"d" + label, [&b](const Melt& m, const Result& r) {
                                    return r.logfo2 - quorvex::bufferlogfo2(b.buffer, m);
                                }};
    }
    for (const quorvex::EmpiricalModel& model : quorvex::empiricalmodels())
        known["log fO2 " + std::string(model.name)] = {"logfO2_" + std::string(model.name),
                                                       [&model](const Melt& m, const Result& r) {
                                                           return model.logfo2(m, r.ratio);
                                                       }};
    for (const quorvex::EmpiricalModel& model : quorvex::empiricalmodels()) {
        ExportColumn ratio{"Fe3_FeTot_" + std::string(model.name), nullptr};
        ratio.attarget = [&model](const Melt& m, const quorvex::Target& t) {
            return model.ratio(m, quorvex::targetlogfo2(m, t));
        };
        known["Fe3+/FeTot " + std::string(model.name)] = ratio;
    }
    known["measured log fO2"] = {"logfO2_measured", [](const Melt& m, const Result&) { return m.measuredlogfo2; },
                                 false, true};
    const auto names = quorvex::comparednames();
    for (std::size_t i = 0; i < names.size(); ++i)
        known["residual " + std::string(names[i])] = {"residual_" + std::string(names[i]),
                                                      [i](const Melt& m, const Result& r) {
                                                          return quorvex::residuals(m, r.logfo2)[i];
                                                      },
                                                      false, true};
    known["diagnostics"] = {"diagnostics", nullptr};
    return known;
}

std::vector<std::string> exportheader() {
    std::ostringstream out;
    CsvExport csv(out);
    std::string line = out.str();
    line.resize(line.find("\r\n"));
    std::vector<std::string> names;
    std::istringstream fields(line);
    for (std::string name; std::getline(fields, name, ',');) names.push_back(name);
    return names;
}

std::vector<ExportColumn> columns() {
    const std::map<std::string, ExportColumn> known = knowncolumns();
    std::vector<ExportColumn> list;
    for (const std::string& name : exportheader()) {
        const auto column = known.find(name);
        if (column == known.end())
            throw std::logic_error("the spreadsheet export has a column \"" + name + "\" that the module does not fill");
        list.push_back(column->second);
    }
    return list;
}

}  // namespace

const std::vector<ExportColumn>& exportcolumns() {
    static const std::vector<ExportColumn> list = columns();
    return list;
}
