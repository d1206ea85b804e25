/*
 * Builds the summary table of a frame in memory and returns it as bytes. The melts are evaluated,
 * solved and drawn in parallel without the GIL, each into its own record; the table is then
 * written by one thread in frame order, so the rows do not depend on which melt finished first.
 */
#include "summary.h"

#include <sstream>
#include <vector>

#include "model/diagnostics.h"
#include "parallel.h"
#include "run/summarytable.h"
#include "run/targettext.h"
#include "spreads.h"

namespace py = pybind11;

py::bytes summarytable(const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first,
                       const std::optional<quorvex::MonteCarlo>& settings, const std::optional<std::string>& targettext,
                       std::optional<int> digits, const std::string& source, int jobs) {
    std::optional<quorvex::Target> target;
    if (targettext) {
        target = parsetarget(*targettext);
        if (!target) throw py::value_error(notatarget(*targettext));
    }
    const std::vector<quorvex::Melt> melts = drawnmelts(frame, sd, rsd, first);

    // Each melt as the batch command's run takes a record: evaluated, solved,
    // drawn, an ill-conditioned spread among its diagnostics.
    struct Record {
        // What one melt brings to its row; the optional parts stay empty when no target or no
        // settings are given.
        quorvex::RecordResults results;
        std::optional<quorvex::TargetSolution> solution;
        std::optional<quorvex::Spreads> spreads;
    };
    // Sized before the threads start, so that each fills its own element and the vector never
    // moves under them.
    std::vector<Record> records(melts.size());
    {
        py::gil_scoped_release nogil;
        forevery(melts.size(), jobs, [&](std::size_t i) {
            const quorvex::Melt& m = melts[i];
            Record& r = records[i];
            r.results = quorvex::evaluaterecord(m);
            if (target) r.solution = quorvex::solvetarget(m, *target);
            // Leaves only this melt's turn, not the whole loop.
            if (!settings) return;
            r.spreads = quorvex::montecarlo(m, r.results.own, *settings, target ? &*target : nullptr,
                                            r.solution ? &*r.solution : nullptr);
            if (std::string shaky = quorvex::illconditioned(r.spreads->inputs[quorvex::drawnquantity::logfo2]); !shaky.empty())
                r.results.diagnostics.push_back(std::move(shaky));
        });
    }
    std::ostringstream out;
    SummaryTable table(out, digits, settings.has_value(), target);
    for (std::size_t i = 0; i < melts.size(); ++i) {
        const Record& r = records[i];
        // Spreads go in ahead of the record they belong to.
        if (r.spreads) table.nextspreads(*r.spreads);
        table.record(source, melts[i], r.results, r.solution ? &*r.solution : nullptr);
    }
    return py::bytes(out.str());
}
