#include "run/recordrun.h"

#include "model/diagnostics.h"

RecordRun runrecord(const quorvex::Melt& melt, const RunSettings& settings) {
    RecordRun run;
    run.results = quorvex::evaluaterecord(melt);
    if (settings.target) run.target = quorvex::solvetarget(melt, *settings.target);
    if (settings.montecarlo)
        run.spreads = quorvex::montecarlo(melt, run.results.own, *settings.montecarlo,
                                          settings.target ? &*settings.target : nullptr,
                                          run.target ? &*run.target : nullptr, nullptr, settings.cancel);
    if (run.spreads) {
        const quorvex::Spread& logfo2 = run.spreads->inputs[quorvex::drawnquantity::logfo2];
        if (std::string shaky = quorvex::illconditioned(logfo2); !shaky.empty())
            run.results.diagnostics.push_back(std::move(shaky));
    }
    if (settings.path) run.path = quorvex::evaluatepath(melt, *settings.path);
    return run;
}
