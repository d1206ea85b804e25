// The page's entry points into the core: what a spreadsheet's header was
// taken to mean and what it lacks, a worker's share of a run, and a record's
// plot and band. Files are the page's own, in the module's file system, named
// as the user's were; every message is the batch command's.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "batch/batchobserver.h"
#include "run/csvexport.h"
#include "model/crosschecks.h"
#include "model/residuals.h"
#include "run/inputfile.h"
#include "run/modelsdtext.h"
#include "run/recordreader.h"
#include "run/recordspread.h"
#include "run/report.h"
#include "run/reportname.h"
#include "run/runfile.h"
#include "run/runreport.h"
#include "run/tablesource.h"
#include "run/targettext.h"
#include "table/missingconditions.h"
#include "table/tableerror.h"
#include "table/tablefile.h"
#include "table/xlsxsheets.h"
#include "textio/errors.h"
#include "web/sharesource.h"

using emscripten::val;

namespace {

// A number for JavaScript: NaN as null, so that it survives JSON.
val number(double x) { return std::isfinite(x) ? val(x) : val::null(); }

// Bytes as they are, whatever their encoding: a report is compared byte for byte.
val bytesof(const std::string& bytes) {
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

val numbers(const std::vector<double>& xs) {
    val a = val::array();
    for (double x : xs) a.call<void>("push", number(x));
    return a;
}

std::string text(const val& o, const char* key) { return o[key].isString() ? o[key].as<std::string>() : std::string(); }

std::optional<double> given(const val& o, const char* key) {
    if (!o[key].isNumber()) return std::nullopt;
    return o[key].as<double>();
}

// The run the page's options ask for: the sheet, the conditions a
// spreadsheet lacks, a target, draws.
struct PageRun {
    std::string path;
    RunSettings settings;
};

PageRun runof(const val& o) {
    PageRun run{text(o, "path"), {}};
    run.settings.table.sheet = text(o, "sheet");
    run.settings.table.options = {given(o, "pressure"), given(o, "temperature"), given(o, "fe3")};
    if (const std::string target = text(o, "target"); !target.empty()) {
        run.settings.target = parsetarget(target);
        if (!run.settings.target) throw RunError(notatarget(target));
    }
    if (const auto draws = given(o, "draws"); draws && *draws > 0) {
        quorvex::MonteCarlo mc;
        mc.draws = static_cast<long>(*draws);
        mc.seed = static_cast<std::uint64_t>(given(o, "seed").value_or(0));
        run.settings.montecarlo = mc;
    }
    return run;
}

// The records of a composition file or a spreadsheet.
struct Source {
    std::ifstream in;
    std::unique_ptr<MeltSource> records;
    TableSource* table = nullptr;

    Source(const PageRun& run, WarningSink warn) {
        if (istablefile(run.path)) {
            auto t = std::make_unique<TableSource>(run.path, run.settings.table, std::move(warn));
            table = t.get();
            records = std::move(t);
        } else {
            in = openinput(run.path);
            records = std::make_unique<RecordReader>(in, run.path, std::move(warn));
        }
    }
};

// The message a failed run ends with, as the batch command prints it.
std::string failure(const PageRun& run, const std::exception& e, bool mapped) {
    if (dynamic_cast<const RowsSkipped*>(&e) == nullptr && dynamic_cast<const TableError*>(&e) && !mapped &&
        run.settings.table.sheet.empty() && istablefile(run.path))
        return e.what() + sheetchoicenote(run.path);
    return e.what();
}

// An answer that carries only why there is none.
val erroranswer(const std::string& message) {
    val v = val::object();
    v.set("error", message);
    return v;
}

// What `answer` makes of the run the options describe, or why there is no run.
template <class Answer>
val answerforrun(const val& options, Answer answer) {
    try {
        return answer(runof(options));
    } catch (const RunError& e) {
        return erroranswer(e.what());
    }
}

val resultof(const quorvex::Result& r) {
    val v = val::object();
    v.set("ratio", number(r.ratio));
    v.set("logfo2", number(r.logfo2));
    v.set("dqfm", number(r.delqfm));
    v.set("dnno", number(r.delnno));
    v.set("dcco", number(r.delcco));
    v.set("ovalue", number(static_cast<double>(r.ovalue)));
    v.set("feo", number(r.feo));
    v.set("fe2o3", number(r.fe2o3));
    return v;
}

val spreadof(const quorvex::Spread& s) {
    val v = val::object();
    for (auto [name, x] : {std::pair{"nominal", s.nominal}, {"mean", s.mean}, {"sd", s.sd}, {"p16", s.p16},
                           {"p50", s.p50}, {"p84", s.p84}})
        v.set(name, number(x));
    return v;
}

// What the page shows of each record beyond the report, beside what the
// batch command writes of it (warnings, the export).
class PageObserver : public BatchObserver {
public:
    PageObserver(const std::string& path, std::ostream& warnings, std::optional<quorvex::Target> target)
        : BatchObserver(path, warnings, discarded_, target) {}

    void mapping(const std::string& summary) override {
        BatchObserver::mapping(summary);
        summary_ = summary;
    }
    void target(const quorvex::Melt& melt, const quorvex::TargetSolution& solution) override {
        BatchObserver::target(melt, solution);
        solution_ = solution;
    }
    void spreads(const quorvex::Melt& melt, const quorvex::Spreads& s) override {
        BatchObserver::spreads(melt, s);
        spreads_ = s;
    }
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results) override;

    val records = val::array();
    val residuals = val::array();
    std::string summary_;

private:
    std::ostringstream discarded_;  // the batch command's target table: the page shows its own
    std::optional<quorvex::TargetSolution> solution_;
    std::optional<quorvex::Spreads> spreads_;
};

void PageObserver::record(const quorvex::Melt& melt, const quorvex::RecordResults& results) {
    val r = val::object();
    r.set("record", melt.origin.record);
    r.set("line", melt.origin.line);
    r.set("title", melt.title);
    r.set("P", number(melt.P));
    r.set("T", number(quorvex::celsius(melt)));
    r.set("own", resultof(results.own));
    val diagnostics = val::array();
    for (const std::string& d : results.diagnostics) diagnostics.call<void>("push", d);
    r.set("diagnostics", diagnostics);
    if (solution_) {
        val roots = val::array();
        for (const quorvex::Result& root : solution_->roots) roots.call<void>("push", resultof(root));
        r.set("roots", roots);
    }
    if (spreads_) {
        namespace q = quorvex::drawnquantity;
        val s = val::object();
        s.set("logfo2", spreadof(spreads_->inputs[q::logfo2]));
        s.set("logfo2total", spreadof(spreads_->total[q::logfo2]));
        s.set("ratio", spreadof(spreads_->inputs[q::targetratio]));
        s.set("clipped", number(spreads_->clippedfraction()));
        r.set("spreads", s);
    }
    if (!std::isnan(melt.measuredlogfo2)) {
        r.set("measured", number(melt.measuredlogfo2));
        const quorvex::PerModel each = quorvex::residuals(melt, results.own.logfo2);
        residuals.call<void>("push", numbers({each.begin(), each.end()}));
        r.set("residuals", numbers({each.begin(), each.end()}));
    }
    records.call<void>("push", r);
    BatchObserver::record(melt, results);
    solution_.reset();
    spreads_.reset();
}

}  // namespace

// The report's fixed header, which every share's records follow.
std::string reportheader() {
    std::ostringstream out;
    writeheader(out);
    return out.str();
}

// What the page learns before a run: the sheets of a workbook, what a
// spreadsheet's header was taken to mean and which conditions it lacks, and
// how many records the run will have, or the message that ends it.
val inspect(val options) {
    PageRun run;
    val v = val::object();
    bool mapped = false;
    try {
        run = runof(options);
        if (istablefile(run.path)) {
            if (run.path.ends_with(".xlsx") || run.path.ends_with(".XLSX")) {
                val names = val::array();
                for (const std::string& name : xlsxsheetnames(run.path)) names.call<void>("push", name);
                v.set("sheets", names);
            }
            const MappedTable table = maptable(run.path, run.settings.table.sheet);
            mapped = true;
            const MissingConditions missing = missingconditions(table.map);
            val m = val::object();
            m.set("pressure", missing.pressure);
            m.set("temperature", missing.temperature);
            m.set("ratio", missing.ratio);
            v.set("missing", m);
            if (missing.any() && !options["conditions"].as<bool>()) return v;
        }
        Source source(run, nullptr);
        long records = 0;
        while (source.records->nextvalues()) ++records;
        v.set("records", records);
        if (source.table) v.set("summary", source.table->summary());
    } catch (const std::exception& e) {
        v.set("error", failure(run, e, mapped));
    }
    return v;
}

// A worker's share of the run: the records first to end - 1 (end < 0: to the
// end), their part of the report, of the export and of the batch command's
// standard error, and each record's results.
val runshare(val options, val progress) {
    PageRun run;
    try {
        run = runof(options);
    } catch (const RunError& e) {
        return erroranswer(e.what());
    }
    const long first = options["first"].as<long>(), end = options["end"].as<long>();
    std::ostringstream report, csv, messages;
    PageObserver observer(run.path, messages, run.settings.target);
    CsvExport exported(csv, run.settings.montecarlo.has_value());
    observer.exportto(&exported);
    if (options["showmodels"].as<bool>()) observer.showmodels();
    run.settings.progress = [&progress](long records, std::uint64_t) { progress(records); };
    val v = val::object();
    try {
        std::unique_ptr<ShareSource> share;
        Source source(run, [&share](const InputWarning& w) {
            if (share) share->heard(w);
        });
        share = std::make_unique<ShareSource>(*source.records, first, end, nullptr);
        if (source.table && first == 0) observer.mapping(source.table->summary());
        bool failed = false;
        try {
            runfile(*share, report, &observer, run.settings);
        } catch (const RunError& e) {
            v.set("error", std::string(e.what()));
            failed = true;
        }
        if (source.table && end < 0 && !failed) {
            try {
                source.table->raiseskipped();
            } catch (const TableError& e) {
                v.set("skipped", std::string(e.what()));
            }
        }
    } catch (const std::exception& e) {
        v.set("error", failure(run, e, false));
    }
    v.set("report", bytesof(report.str()));
    v.set("csv", bytesof(csv.str()));
    v.set("messages", messages.str());
    v.set("records", observer.records);
    v.set("residuals", observer.residuals);
    return v;
}

namespace {

// The record'th record (from 1) of the run's input, as the run reads it.
quorvex::Melt meltat(const PageRun& run, long record) {
    Source source(run, nullptr);
    while (std::optional<quorvex::Melt> melt = source.records->next())
        if (melt->origin.record == record) return *melt;
    throw RunError("record " + std::to_string(record) + " is not in " + run.path);
}

val plotof(const PageRun& run, long record) {
    const quorvex::Melt melt = meltat(run, record);
    const std::vector<double> ratios = plotratios();
    val v = val::object();
    v.set("ratios", numbers(ratios));
    v.set("curve", numbers(quorvex::logfo2curve(melt, ratios)));
    const quorvex::BufferLevels buffers = quorvex::referencebuffers(melt);
    val b = val::object();
    b.set("QFM", number(buffers.qfm));
    b.set("NNO", number(buffers.nno));
    b.set("CCO", number(buffers.cco));
    v.set("buffers", b);
    val models = val::array();
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) {
        std::vector<double> curve;
        for (double ratio : ratios) curve.push_back(m.logfo2(melt, ratio));
        val model = val::object();
        model.set("name", std::string(m.display));
        model.set("curve", numbers(curve));
        models.call<void>("push", model);
    }
    v.set("models", models);
    v.set("own", resultof(quorvex::evaluate(melt, melt.ownratio)));
    if (run.settings.target) {
        const quorvex::TargetSolution solution = quorvex::solvetarget(melt, *run.settings.target);
        val roots = val::array();
        for (const quorvex::Result& root : solution.roots) roots.call<void>("push", resultof(root));
        v.set("roots", roots);
        v.set("target", describetarget(*run.settings.target));
        if (!solution.found()) v.set("message", targetmessage(*run.settings.target, solution));
    }
    return v;
}

// A record's p16–p84 band over some of the plot's ratios, from the draws of
// the run's seed, as the window draws it.
val bandof(const PageRun& run, long record) {
    const quorvex::Melt melt = meltat(run, record);
    quorvex::MonteCarlo settings = run.settings.montecarlo.value_or(quorvex::MonteCarlo{});
    const quorvex::TargetSolution solution =
        run.settings.target ? quorvex::solvetarget(melt, *run.settings.target) : quorvex::TargetSolution{};
    const RecordSpread spread =
        spreadrecord(melt, settings, bandratios(plotratios(), bandpoints), run.settings.target, solution);
    val v = val::object();
    v.set("ratios", numbers(spread.ratios));
    v.set("p16", numbers(spread.p16));
    v.set("p84", numbers(spread.p84));
    return v;
}

}  // namespace

// A record's plot: its curve, the model's buffers at its P and T, the
// empirical models' curves, its own ratio and the target's ratios.
val plot(val options, long record) {
    return answerforrun(options, [record](const PageRun& run) { return plotof(run, record); });
}

// A record's band; a message for a run that cannot be read.
val band(val options, long record) {
    return answerforrun(options, [record](const PageRun& run) { return bandof(run, record); });
}

// The report's name for an input, and its export's.
std::string reportnameof(const std::string& path) { return reportname(path); }
std::string csvnameof(const std::string& path) { return csvname(reportname(path)); }

// Each model's residuals over every record with a measured log fO2: mean,
// sd, RMSE and count per model, named as the batch command names them.
val residualstats(val rows) {
    quorvex::ResidualTallies tallies;
    const auto n = rows["length"].as<unsigned>();
    for (unsigned i = 0; i < n; ++i) {
        quorvex::PerModel r{};
        for (std::size_t m = 0; m < r.size(); ++m) r[m] = rows[i][m].isNumber() ? rows[i][m].as<double>() : NAN;
        tallies.add(r);
    }
    val v = val::array();
    const auto names = quorvex::comparednames();
    const auto stats = tallies.stats();
    for (std::size_t m = 0; m < stats.size(); ++m) {
        val s = val::object();
        s.set("name", std::string(names[m]));
        s.set("mean", number(stats[m].mean));
        s.set("sd", number(stats[m].sd));
        s.set("rmse", number(stats[m].rmse));
        s.set("n", static_cast<double>(stats[m].n));
        v.call<void>("push", s);
    }
    return v;
}

EMSCRIPTEN_BINDINGS(quorvex) {
    emscripten::function("reportheader", &reportheader);
    emscripten::function("inspect", &inspect);
    emscripten::function("runshare", &runshare);
    emscripten::function("plot", &plot);
    emscripten::function("band", &band);
    emscripten::function("residualstats", &residualstats);
    emscripten::function("reportname", &reportnameof);
    emscripten::function("csvname", &csvnameof);
}
