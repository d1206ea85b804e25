#include "spreads.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "deviationcolumns.h"
#include "model/diagnostics.h"
#include "parallel.h"
#include "run/csvexport.h"
#include "run/targettext.h"

namespace py = pybind11;
using quorvex::Spread;
using quorvex::Spreads;

namespace {

struct Table {
    py::list names;
    py::dict numbers;
    std::vector<double*> columns;

    Table(const std::vector<std::string>& headers, std::size_t rows) {
        for (const std::string& name : headers) {
            Numbers values = newnumbers(rows);
            columns.push_back(values.mutable_data());
            names.append(name);
            numbers[py::str(name)] = values;
        }
    }
};

// Each quantity's nominal value, then the export's spread columns.
std::vector<std::string> spreadheaders() {
    std::vector<std::string> headers(std::begin(spreadquantities), std::end(spreadquantities));
    for (std::string& column : spreadcolumns()) headers.push_back(std::move(column));
    return headers;
}

}  // namespace

std::vector<quorvex::Melt> drawnmelts(const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first) {
    std::vector<quorvex::Melt> melts = meltsfrom(frame);
    if (sd.ndim() != 2 || rsd.ndim() != 2 || sd.shape(0) != static_cast<py::ssize_t>(melts.size()) ||
        sd.shape(1) != deviationcount || rsd.shape(0) != sd.shape(0) || rsd.shape(1) != deviationcount)
        throw std::invalid_argument("the uncertainties are two arrays of a row per melt");
    for (std::size_t i = 0; i < melts.size(); ++i) {
        melts[i].origin.record = first + static_cast<long>(i);
        melts[i].deviations = deviationsof(sd.data(i, 0), rsd.data(i, 0));
    }
    return melts;
}

py::dict spreadresults(const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first,
                       const quorvex::MonteCarlo& settings, const std::optional<std::string>& targettext,
                       bool withdraws, int jobs) {
    std::optional<quorvex::Target> target;
    if (targettext) {
        target = parsetarget(*targettext);
        if (!target) throw py::value_error(notatarget(*targettext));
    }
    const std::vector<quorvex::Melt> melts = drawnmelts(frame, sd, rsd, first);

    const std::size_t n = melts.size(), draws = static_cast<std::size_t>(std::max(0L, settings.draws));
    const Table table(spreadheaders(), n);
    const Table each(withdraws ? std::vector<std::string>{"draw", "P_kbar", "T_C", "Fe3_FeTot", "logfO2", "dQFM", "dNNO",
                                                          "dCCO", "O_value", "Fe3_FeTot_target", "clipped"}
                               : std::vector<std::string>{},
                     withdraws ? n * draws : 0);
    std::vector<std::string> diagnostics(n);
    {
        py::gil_scoped_release nogil;
        forevery(n, jobs, [&](std::size_t i) {
            const quorvex::Melt& m = melts[i];
            quorvex::RecordResults record = quorvex::evaluaterecord(m);
            std::optional<quorvex::TargetSolution> solution;
            if (target) solution = quorvex::solvetarget(m, *target);
            // As in the batch command's run, the draws of one melt on the thread it is on.
            std::vector<quorvex::DrawOutcome> outcomes;
            const Spreads s = quorvex::montecarlo(m, record.own, settings, target ? &*target : nullptr,
                                                  solution ? &*solution : nullptr, withdraws ? &outcomes : nullptr);
            if (std::string shaky = quorvex::illconditioned(s.logfo2); !shaky.empty())
                record.diagnostics.push_back(std::move(shaky));
            diagnostics[i] = quorvex::diagnosticsline(record.diagnostics);
            const Spread nothing{.nominal = NAN, .mean = NAN, .sd = NAN, .p16 = NAN, .p50 = NAN, .p84 = NAN};
            const Spread* spread[] = {&s.logfo2, &s.delqfm, &s.delnno, &s.delcco, &s.ovalue,
                                      s.targetratio ? &*s.targetratio : &nothing};
            std::size_t c = 0;
            for (const Spread* q : spread) table.columns[c++][i] = q->nominal;
            for (const Spread* q : spread)
                for (double v : {q->mean, q->sd, q->p16, q->p50, q->p84}) table.columns[c++][i] = v;
            table.columns[c++][i] = static_cast<double>(s.draws);
            table.columns[c][i] = s.clippedfraction();
            for (std::size_t k = 0; k < outcomes.size(); ++k) {
                const quorvex::DrawOutcome& o = outcomes[k];
                const quorvex::Result& r = o.result;
                const std::size_t row = i * draws + k;
                std::size_t d = 0;
                for (double v : {static_cast<double>(k), o.draw.melt.P, o.draw.melt.T - celsiustokelvin, r.ratio,
                                 r.logfo2, r.delqfm, r.delnno, r.delcco, static_cast<double>(r.ovalue), o.targetratio,
                                 o.draw.clipped ? 1.0 : 0.0})
                    each.columns[d++][row] = v;
            }
        });
    }
    py::dict result;
    result["names"] = table.names;
    result["numbers"] = table.numbers;
    result["diagnostics"] = diagnosticslines(diagnostics);
    result["drawnames"] = each.names;
    result["draws"] = each.numbers;
    return result;
}
