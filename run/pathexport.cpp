#include "run/pathexport.h"

#include <cmath>

#include "model/buffers.h"
#include "model/crosschecks.h"
#include "model/diagnostics.h"
#include "run/csvexport.h"
#include "run/targettext.h"

using quorvex::PathMode;
using quorvex::Result;

namespace {

constexpr double nothing = NAN;

// A number of the row's result, none on a row without.
PathColumn ofresult(const std::string& name, double (*value)(const Result&)) {
    return {name, [value](const PathRow& row) { return row.result ? value(*row.result) : nothing; }};
}

std::string modelname(const quorvex::EmpiricalModel& m) {
    return std::string(m.name) + (m.pressureterm ? "" : "_1bar");
}

std::vector<PathColumn> columns() {
    std::vector<PathColumn> list = {
        {"path_step", [](const PathRow& row) { return static_cast<double>(row.step); }},
        {"P_kbar", [](const PathRow& row) { return row.at->point.P; }},
        {"T_C", [](const PathRow& row) { return row.at->point.celsius; }},
        ofresult("Fe3_FeTot", [](const Result& r) { return r.ratio; }),
        ofresult("logfO2", [](const Result& r) { return r.logfo2; }),
        ofresult("dQFM", [](const Result& r) { return r.delqfm; }),
        ofresult("dNNO", [](const Result& r) { return r.delnno; }),
        ofresult("dCCO", [](const Result& r) { return r.delcco; }),
        ofresult("O_value", [](const Result& r) { return static_cast<double>(r.ovalue); }),
        ofresult("FeO_wtpct", [](const Result& r) { return r.feo; }),
        ofresult("Fe2O3_wtpct", [](const Result& r) { return r.fe2o3; }),
    };
    for (const quorvex::BufferInfo& b : quorvex::buffers())
        list.push_back({"d" + quorvex::bufferlabel(b.buffer), [&b](const PathRow& row) {
                            return row.result ? row.result->logfo2 - quorvex::bufferlogfo2(b.buffer, row.at->melt)
                                              : nothing;
                        }});
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels())
        list.push_back({"logfO2_" + modelname(m), [&m](const PathRow& row) {
                            return row.result ? m.logfo2(row.at->melt, row.result->ratio) : nothing;
                        }});
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels())
        list.push_back({"Fe3_FeTot_" + modelname(m), [&m](const PathRow& row) {
                            if (row.settings->mode != PathMode::buffered) return nothing;
                            return m.ratio(row.at->melt, quorvex::targetlogfo2(row.at->melt, row.settings->target));
                        }});
    return list;
}

}  // namespace

std::vector<PathRow> pathrows(const std::vector<quorvex::PathStep>& steps, const quorvex::PathSettings& settings) {
    std::vector<PathRow> rows;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const long step = static_cast<long>(i) + 1;
        const std::vector<Result>& roots = steps[i].solution.roots;
        if (roots.empty()) rows.push_back({step, &steps[i], nullptr, &settings});
        for (const Result& r : roots) rows.push_back({step, &steps[i], &r, &settings});
    }
    return rows;
}

const std::vector<PathColumn>& pathnumbercolumns() {
    static const std::vector<PathColumn> list = columns();
    return list;
}

std::vector<std::string> pathheader() {
    std::vector<std::string> names = {"title", "mode", "target"};
    for (const PathColumn& c : pathnumbercolumns()) names.push_back(c.name);
    names.push_back("diagnostics");
    return names;
}

std::string pathmodename(PathMode mode) { return mode == PathMode::buffered ? "buffered" : "closed"; }

std::string pathtargetcell(const PathRow& row) {
    return row.settings->mode == PathMode::buffered ? describetarget(row.settings->target) : std::string();
}

std::string pathdiagnostics(const PathRow& row) {
    std::vector<std::string> messages;
    if (!row.result) messages.push_back(targetmessage(row.settings->target, row.at->solution));
    messages.insert(messages.end(), row.at->diagnostics.begin(), row.at->diagnostics.end());
    return quorvex::diagnosticsline(messages);
}

PathExport::PathExport(std::ostream& out) : out_(out) {
    const std::vector<std::string> names = pathheader();
    for (std::size_t i = 0; i < names.size(); ++i) out_ << (i ? "," : "") << names[i];
    out_ << "\r\n";
}

void PathExport::record(const quorvex::Melt& melt, const quorvex::PathSettings& settings,
                        const std::vector<quorvex::PathStep>& steps) {
    const std::string title = csvfield(notformula(csvtitle(melt.title)));
    const std::string mode = pathmodename(settings.mode);
    for (const PathRow& row : pathrows(steps, settings)) {
        out_ << title << ',' << mode << ',' << csvfield(pathtargetcell(row));
        for (const PathColumn& c : pathnumbercolumns()) out_ << ',' << shortest(c.value(row));
        out_ << ',' << csvfield(pathdiagnostics(row)) << "\r\n";
    }
}

std::string pathcsvname(const std::string& reportpath) {
    return withextension(reportpath, ".txt", "_path.csv");
}
