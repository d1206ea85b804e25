#include "run/methodstext.h"

#include <sstream>

#include "model/crosschecks.h"
#include "run/citations.h"
#include "run/deviationtext.h"
#include "run/modelsdtext.h"
#include "run/targettext.h"

namespace {

// "a, b and c"
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

std::string relativeor(const quorvex::Deviation& d, const char* unit) {
    const std::string value = describedeviation(d);
    return d.relative ? value + " relative" : value + unit;
}

}  // namespace

std::string methodstext(const RunSettings& settings, bool models) {
    std::ostringstream out;
    out << "Oxygen fugacities (log fO2) were computed with Quorvex " QUORVEX_VERSION
           " from the thermodynamic model of silicate melts of Veskar et al. (2018), at each sample's pressure, "
           "temperature and Fe3+/FeTot. Offsets from the quartz-fayalite-magnetite (QFM), nickel-nickel oxide (NNO) "
           "and graphite-CO-CO2 (CCO) buffers are from the model's own parametrisations of those buffers; offsets "
           "from published buffers use the parametrisations of Frost (1991) and, for QFM, also O'Neill (1987).";
    std::vector<std::string> empirical;
    // "Kress & Carmichael (1991), eq. 7" named without its equation
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels())
        empirical.emplace_back(m.display.substr(0, m.display.find(", eq.")));
    if (models)
        out << " For comparison, the empirical models of " << listed(empirical)
            << " were evaluated at the same conditions.";
    if (settings.target)
        out << " For each sample, every Fe3+/FeTot between 0.001 and 0.999 at which the model gives "
            << describetarget(*settings.target) << " was solved for.";
    if (settings.path) {
        const quorvex::PathSettings& path = *settings.path;
        out << " Each sample was carried along a path of " << path.points.size()
            << " pressure-temperature points, "
            << (path.mode == quorvex::PathMode::closed ? "its Fe3+/FeTot held (closed)"
                                                       : "at " + describetarget(path.target) + " (buffered)")
            << "; the empirical models without a pressure term were evaluated at 1 bar.";
    }
    if (settings.montecarlo) {
        const quorvex::MonteCarlo& mc = *settings.montecarlo;
        out << " Uncertainties are the 16th to 84th percentiles of " << mc.draws
            << " draws of each sample (random seed " << mc.seed
            << "), drawn from normal distributions with standard deviations of " << relativeor(mc.oxides, " wt %")
            << " on each oxide and on total iron, " << describedeviation(mc.fe3) << " on Fe3+/FeTot, " << relativeor(mc.P, " kbar")
            << " on pressure and " << relativeor(mc.T, " °C")
            << " on temperature, where the analysis gives none of its own.";
        const std::string modelsd = listmodelsd(mc.modelsd);
        if (describemodelsd(mc.modelsd) != "none")
            out << " Each draw also adds to each model's log fO2 a normal deviate with that model's own error, the "
                   "standard deviation of its residuals against experiments (" << modelsd
                << " log units); spreads are given from the analytical uncertainties alone and with this model error.";
    }
    out << "\n\nReferences\n" << modelcitation() << '\n';
    out << buffercitation(quorvex::Buffer::frostqfm) << '\n' << buffercitation(quorvex::Buffer::oneillqfm) << '\n';
    if (models)
        for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) out << empiricalcitation(m.name) << '\n';
    return out.str();
}
