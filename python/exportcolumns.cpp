/*
 * Matches the header of the spreadsheet export to functions that compute the columns. The header
 * is obtained by running the export itself, and its names are looked up in a map of known columns,
 * so the order needs no second list here. The result is kept as one list, and the lambdas in it
 * run later, on a melt with a result or a target.
 */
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

// Every column the module knows, by its name in the export and the frames.
std::map<std::string, ExportColumn> knowncolumns() {
    std::map<std::string, ExportColumn> known;
    const auto add = [&known](const std::string& name, ExportColumn column) {
        column.name = name;
        // A name added twice keeps the later column.
        known[name] = std::move(column);
    };
    // With neither value nor attarget set, text() is true for these.
    for (const char* text : {"title", "row", "target", "diagnostics"}) add(text, {});
    add("P_kbar", {{}, [](const Melt& m, const Result&) { return m.P; }, true});
    add("T_C", {{}, [](const Melt& m, const Result&) { return m.T - celsiustokelvin; }, true});
    add("Fe3_FeTot", {{}, [](const Melt&, const Result& r) { return r.ratio; }});
    add("logfO2", {{}, [](const Melt&, const Result& r) { return r.logfo2; }});
    add("dQFM", {{}, [](const Melt&, const Result& r) { return r.delqfm; }});
    add("dNNO", {{}, [](const Melt&, const Result& r) { return r.delnno; }});
    add("dCCO", {{}, [](const Melt&, const Result& r) { return r.delcco; }});
    add("O_value", {{}, [](const Melt&, const Result& r) { return static_cast<double>(r.ovalue); }});
    // FeO and Fe2O3 in wt % come from the result because the split changes with its ratio; the
    // other oxides are the melt's own and so are marked ofmelt.
    for (int i = 1; i <= oxidecount; ++i) {
        const std::string oxide = oxidetable[i].name;
        if (i == FeO)
            add(oxide + "_wtpct", {{}, [](const Melt&, const Result& r) { return r.feo; }});
        else if (i == Fe2O3)
            add(oxide + "_wtpct", {{}, [](const Melt&, const Result& r) { return r.fe2o3; }});
        else
            add(oxide + "_wtpct", {{}, [i](const Melt& m, const Result&) { return m.oxidewt[i]; }, true});
        // The iron's mole per cent are the analysed melt's: at another ratio the wt % split says more.
        add(oxide + "_molpct", {{}, [i](const Melt&, const Result& r) { return r.molpct[i]; }, false,
                                i == FeO || i == Fe2O3});
    }
    add("FeOT_wtpct", {{}, [](const Melt& m, const Result&) { return m.feotot; }, true});
    for (int k = 0; k < quorvex::minoroxidecount; ++k)
        add(std::string(quorvex::minoroxidenames[k]) + "_wtpct",
            {{}, [k](const Melt& m, const Result&) { return m.minorwt[k]; }, true});
    // The lambda holds a reference to b, so the list behind buffers() has to outlive the columns,
    // which last until the program ends. The empirical models below are held the same way.
    for (const quorvex::BufferInfo& b : quorvex::buffers())
        add("d" + quorvex::bufferlabel(b.buffer), {{}, [&b](const Melt& m, const Result& r) {
                                                       return r.logfo2 - quorvex::bufferlogfo2(b.buffer, m);
                                                   }});
    for (const quorvex::EmpiricalModel& model : quorvex::empiricalmodels()) {
        add("logfO2_" + std::string(model.name),
            {{}, [&model](const Melt& m, const Result& r) { return model.logfo2(m, r.ratio); }});
        // Here value stays empty: the ratio is worked out from the target's log fO2, with no
        // result involved.
        ExportColumn ratio;
        ratio.attarget = [&model](const Melt& m, const quorvex::Target& t) {
            return model.ratio(m, quorvex::targetlogfo2(m, t));
        };
        add("Fe3_FeTot_" + std::string(model.name), ratio);
    }
    add("logfO2_measured", {{}, [](const Melt& m, const Result&) { return m.measuredlogfo2; }, false, true});
    // Position i in these names must be the same quantity as position i in what residuals returns.
    const auto names = quorvex::comparednames();
    for (std::size_t i = 0; i < names.size(); ++i)
        add("residual_" + std::string(names[i]),
            {{}, [i](const Melt& m, const Result& r) { return quorvex::residuals(m, r.logfo2)[i]; }, false, true});
    return known;
}

// Constructing CsvExport is enough to write the header into the stream. Without a CRLF there, find
// gives npos and resize throws std::length_error. The split is at plain commas, so no column name
// may contain one.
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

// A known column that the header lacks is left out silently; the reverse, a header name not known,
// throws.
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
