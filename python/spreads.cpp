/*
 * Draws every melt of a frame within its uncertainties and hands the spreads back to Python as
 * named columns. The melts are numbered and given their deviations first, then the arrays are laid
 * out from the header lists, and worker threads fill them, one row per melt. Cells are placed by a
 * running column index, not by name, so the header builders and the loops that write the numbers
 * must go through the quantities in the same order. Python objects are made only while the GIL is
 * held; the threads write through raw pointers.
 */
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
using quorvex::Spreads;

namespace {

// Columns paired with raw pointers into their arrays, so that threads without the GIL can fill
// them. `numbers` keeps the arrays alive, so the headers must differ: a repeated name would
// replace the first array and leave its pointer dangling.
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

// The quantities given: a target's only with one.
std::vector<std::size_t> givenquantities(bool targeted) {
    std::vector<std::size_t> given;
    for (std::size_t q = 0; q < quorvex::drawnquantity::count; ++q)
        if (targeted || !quorvex::giventarget(q)) given.push_back(q);
    return given;
}

// Each quantity's nominal value, then its spread columns, then the draws and
// the fraction clipped, as the export names them.
std::vector<std::string> spreadheaders(const std::vector<std::size_t>& given) {
    // For k quantities this gives k nominal names, k times ten statistics and two more: 11k + 2
    // columns.
    std::vector<std::string> headers;
    for (std::size_t q : given) headers.push_back(spreadquantities()[q]);
    for (std::size_t q : given)
        for (std::string& column : spreadcolumns(q)) headers.push_back(std::move(column));
    headers.insert(headers.end(), {"draws", "clipped_fraction"});
    return headers;
}

// A draw's columns: the drawn P, T and ratio, each quantity from the inputs
// alone and with the models' error, and whether it was clipped.
std::vector<std::string> drawheaders(const std::vector<std::size_t>& given) {
    // For k quantities, 4 + 2k + 1 columns.
    std::vector<std::string> headers = {"draw", "P_kbar", "T_C", "Fe3_FeTot"};
    for (std::size_t q : given) headers.push_back(spreadquantities()[q]);
    for (std::size_t q : given) headers.push_back(spreadquantities()[q] + "_total");
    headers.push_back("clipped");
    return headers;
}

}  // namespace

std::vector<quorvex::Melt> drawnmelts(const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first) {
    std::vector<quorvex::Melt> melts = meltsfrom(frame);
    // The number of dimensions is tested first, since shape(1) has no meaning for a
    // one-dimensional array. The widths matter because deviationsof gets only pointers to the
    // start of each row.
    if (sd.ndim() != 2 || rsd.ndim() != 2 || sd.shape(0) != static_cast<py::ssize_t>(melts.size()) ||
        sd.shape(1) != deviationcount || rsd.shape(0) != sd.shape(0) || rsd.shape(1) != deviationcount)
        throw std::invalid_argument("the uncertainties are two arrays of a row per melt");
    for (std::size_t i = 0; i < melts.size(); ++i) {
        // A frame handed over in pieces keeps its numbering when `first` moves on by the rows
        // already done: with first = 101, the melt at position 2 is record 103.
        melts[i].origin.record = first + static_cast<long>(i);
        melts[i].deviations = deviationsof(sd.data(i, 0), rsd.data(i, 0));
    }
    return melts;
}

py::dict spreadresults(const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first,
                       const quorvex::MonteCarlo& settings, const std::optional<std::string>& targettext,
                       bool withdraws, int jobs) {
    std::optional<quorvex::Target> target;
    // The target is parsed before any melt is converted, so unreadable text raises at once, with
    // the GIL still held.
    if (targettext) {
        target = parsetarget(*targettext);
        if (!target) throw py::value_error(notatarget(*targettext));
    }
    const std::vector<quorvex::Melt> melts = drawnmelts(frame, sd, rsd, first);

    // A negative number of draws counts as none; cast to an unsigned size it would ask for an
    // enormous array.
    const std::size_t n = melts.size(), draws = static_cast<std::size_t>(std::max(0L, settings.draws));
    const std::vector<std::size_t> given = givenquantities(target.has_value());
    const Table table(spreadheaders(given), n);
    // Without `withdraws` there are no headers and no rows, so nothing is allocated and Python
    // gets an empty list and dict.
    const Table each(withdraws ? drawheaders(given) : std::vector<std::string>{}, withdraws ? n * draws : 0);
    // Plain C++ strings, because Python ones cannot be made without the GIL.
    std::vector<std::string> diagnostics(n);
    {
        py::gil_scoped_release nogil;
        // Index i writes only its own line of diagnostics, its own row of `table` and its own
        // block of rows in `each`, so the threads need no lock.
        forevery(n, jobs, [&](std::size_t i) {
            const quorvex::Melt& m = melts[i];
            quorvex::RecordResults record = quorvex::evaluaterecord(m);
            std::optional<quorvex::TargetSolution> solution;
            if (target) solution = quorvex::solvetarget(m, *target);
            // As in the batch command's run, the draws of one melt on the thread it is on.
            std::vector<quorvex::DrawOutcome> outcomes;
            const Spreads s = quorvex::montecarlo(m, record.own, settings, target ? &*target : nullptr,
                                                  solution ? &*solution : nullptr, withdraws ? &outcomes : nullptr);
            // Added before the diagnostics are joined into one line, or the warning would be lost.
            if (std::string shaky = quorvex::illconditioned(s.inputs[quorvex::drawnquantity::logfo2]); !shaky.empty())
                record.diagnostics.push_back(std::move(shaky));
            diagnostics[i] = quorvex::diagnosticsline(record.diagnostics);
            // With k quantities, the nominal values take columns 0 to k - 1, the first quantity's
            // statistics k to k + 9, and the draws and clipped fraction the last two.
            std::size_t c = 0;
            for (std::size_t q : given) table.columns[c++][i] = s.inputs[q].nominal;
            for (std::size_t q : given)
                for (double v : spreadvalues(s, q)) table.columns[c++][i] = v;
            table.columns[c++][i] = static_cast<double>(s.draws);
            table.columns[c][i] = s.clippedfraction();
            for (std::size_t k = 0; k < outcomes.size(); ++k) {
                const quorvex::DrawOutcome& o = outcomes[k];
                // Each melt owns a block of `draws` rows: with 1000 draws, draw 5 of melt 2 goes
                // to row 2005. More outcomes than `draws` would spill into the next melt's block.
                const std::size_t row = i * draws + k;
                std::size_t d = 0;
                // Draws are numbered from 0, and the temperature goes from kelvin back to Celsius
                // to suit its header.
                for (double v : {static_cast<double>(k), o.draw.melt.P, o.draw.melt.T - celsiustokelvin, o.draw.ratio})
                    each.columns[d++][row] = v;
                for (std::size_t q : given) each.columns[d++][row] = o.inputs[q];
                for (std::size_t q : given) each.columns[d++][row] = o.total[q];
                each.columns[d][row] = o.draw.clipped ? 1.0 : 0.0;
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
