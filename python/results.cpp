#include "results.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "exportcolumns.h"
#include "model/diagnostics.h"
#include "model/residuals.h"
#include "model/targetsolver.h"
#include "parallel.h"
#include "run/targettext.h"

namespace py = pybind11;
using quorvex::Melt;
using quorvex::Result;

namespace {

// Columns of a frame of results with the arrays its numbers go to.
struct Columns {
    py::list names;
    py::dict numbers;
    std::vector<std::pair<const ExportColumn*, double*>> targets;

    Columns(const std::vector<ExportColumn>& columns, std::size_t rows) {
        for (const ExportColumn& c : columns) {
            names.append(c.name);
            if (c.text()) continue;
            Numbers values = newnumbers(rows);
            targets.emplace_back(&c, values.mutable_data());
            numbers[py::str(c.name)] = values;
        }
    }

    // `own`: the row of the melt at its own ratio, where the analysed melt's
    // numbers belong; `target`: what a target row was solved for, none on other rows.
    void fill(std::size_t row, const Melt& melt, const Result& r, bool own,
              const quorvex::Target* target = nullptr) const {
        for (const auto& [c, out] : targets) {
            if (c->attarget)
                out[row] = target ? c->attarget(melt, *target) : nan;
            else
                out[row] = own || !c->analysedonly ? c->value(melt, r) : nan;
        }
    }

    // A row without a result: only the melt's own numbers and, for a target, each model's answer.
    void fillmelt(std::size_t row, const Melt& melt, const quorvex::Target& target) const {
        for (const auto& [c, out] : targets) {
            if (c->attarget)
                out[row] = c->attarget(melt, target);
            else
                out[row] = c->ofmelt ? c->value(melt, Result{}) : nan;
        }
    }

    static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
};

std::vector<double> numberlist(const Numbers& a) { return std::vector<double>(a.data(), a.data() + a.size()); }

// Beside the export's columns: why a melt has no root.
const std::vector<ExportColumn>& solvecolumns() {
    static const std::vector<ExportColumn> list = [] {
        std::vector<ExportColumn> columns = exportcolumns();
        columns.push_back({"message", nullptr});
        return columns;
    }();
    return list;
}

}  // namespace

py::tuple computeresults(const py::tuple& frame, const std::optional<Numbers>& ratios, int jobs) {
    const std::vector<Melt> melts = meltsfrom(frame);
    const std::vector<double> at = ratios ? numberlist(*ratios) : std::vector<double>(std::begin(quorvex::tableratios),
                                                                                        std::end(quorvex::tableratios));
    const std::size_t permelt = 1 + at.size();
    const Columns columns(exportcolumns(), melts.size() * permelt);
    std::vector<std::string> diagnostics(melts.size());
    {
        py::gil_scoped_release nogil;
        forevery(melts.size(), jobs, [&](std::size_t i) {
            const Melt& m = melts[i];
            // The record as the report has it, for its diagnostics; its table
            // serves as the rows when no other ratios are asked for.
            const quorvex::RecordResults record = quorvex::evaluaterecord(m);
            diagnostics[i] = quorvex::diagnosticsline(record.diagnostics);
            columns.fill(i * permelt, m, record.own, true);
            for (std::size_t j = 1; j < permelt; ++j)
                columns.fill(i * permelt + j, m, ratios ? quorvex::evaluate(m, at[j - 1]) : record.table[j - 1], false);
        });
    }
    return py::make_tuple(columns.names, columns.numbers, diagnosticslines(diagnostics));
}

py::dict solveresults(const py::tuple& frame, const std::string& targettext, int jobs) {
    const std::optional<quorvex::Target> target = parsetarget(targettext);
    if (!target)
        throw py::value_error(notatarget(targettext));
    const std::vector<Melt> melts = meltsfrom(frame);

    // Each melt's roots; none when the target is out of its reach.
    struct Solved {
        std::vector<Result> roots;
        std::string message;
        std::string diagnostics;
    };
    std::vector<Solved> solved(melts.size());
    {
        py::gil_scoped_release nogil;
        forevery(melts.size(), jobs, [&](std::size_t i) {
            const quorvex::TargetSolution solution = quorvex::solvetarget(melts[i], *target);
            solved[i].roots = solution.roots;
            solved[i].message = targetmessage(*target, solution);
            solved[i].diagnostics = quorvex::diagnosticsline(quorvex::evaluaterecord(melts[i]).diagnostics);
        });
    }

    std::size_t rows = 0;
    for (const Solved& s : solved) rows += std::max<std::size_t>(1, s.roots.size());
    const Columns columns(solvecolumns(), rows);
    py::array_t<std::int64_t> melt(static_cast<py::ssize_t>(rows));
    py::list messages, diagnostics;
    std::size_t row = 0;
    for (std::size_t i = 0; i < melts.size(); ++i) {
        const Solved& s = solved[i];
        if (s.roots.empty()) columns.fillmelt(row, melts[i], *target);
        for (std::size_t k = 0; k < s.roots.size(); ++k) columns.fill(row + k, melts[i], s.roots[k], false, &*target);
        for (std::size_t k = 0; k < std::max<std::size_t>(1, s.roots.size()); ++k, ++row) {
            melt.mutable_at(row) = static_cast<std::int64_t>(i);
            messages.append(titletext(s.message));
            diagnostics.append(py::str(s.diagnostics));
        }
    }

    py::dict result;
    result["names"] = columns.names;
    result["numbers"] = columns.numbers;
    result["melt"] = melt;
    result["message"] = messages;
    result["diagnostics"] = diagnostics;
    result["target"] = describetarget(*target);
    return result;
}

Numbers curveresults(const py::tuple& frame, const Numbers& ratios) {
    const std::vector<Melt> melts = meltsfrom(frame);
    if (melts.size() != 1) throw py::value_error("a curve is of one melt");
    const std::vector<double> at = numberlist(ratios);
    std::vector<double> logfo2;
    {
        py::gil_scoped_release nogil;
        logfo2 = quorvex::logfo2curve(melts.front(), at);
    }
    Numbers out = newnumbers(logfo2.size());
    std::copy(logfo2.begin(), logfo2.end(), out.mutable_data());
    return out;
}

py::dict residualresults(const py::tuple& frame, int jobs) {
    const std::vector<Melt> melts = meltsfrom(frame);
    std::vector<quorvex::PerModel> perrow(melts.size());
    {
        py::gil_scoped_release nogil;
        forevery(melts.size(), jobs, [&](std::size_t i) {
            perrow[i] = quorvex::residuals(melts[i], quorvex::evaluate(melts[i], melts[i].ownratio).logfo2);
        });
    }
    Numbers table = newnumbers(melts.size(), quorvex::comparedmodels);
    auto t = table.mutable_unchecked<2>();
    quorvex::ResidualTallies tallies;
    for (std::size_t i = 0; i < melts.size(); ++i) {
        for (std::size_t j = 0; j < quorvex::comparedmodels; ++j) t(i, j) = perrow[i][j];
        tallies.add(perrow[i]);
    }
    const std::array<quorvex::ResidualStats, quorvex::comparedmodels> stats = tallies.stats();
    py::list names, n;
    std::vector<double> mean, sd, rmse;
    for (std::size_t j = 0; j < quorvex::comparedmodels; ++j) {
        names.append(std::string(quorvex::comparednames()[j]));
        const quorvex::ResidualStats& s = stats[j];
        n.append(s.n);
        mean.push_back(s.mean);
        sd.push_back(s.sd);
        rmse.push_back(s.rmse);
    }
    py::dict summary;
    summary["n"] = n;
    summary["mean"] = mean;
    summary["sd"] = sd;
    summary["rmse"] = rmse;
    py::dict result;
    result["names"] = names;
    result["residuals"] = table;
    result["summary"] = summary;
    return result;
}
