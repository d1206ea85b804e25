// quorvex._core: the core's reading, model and report for the Python package,
// on columns of numbers; the package turns them into pandas frames.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>

#include "deviationcolumns.h"
#include "ironcolumns.h"
#include "model/evaluate.h"
#include "model/oxides.h"
#include "pathresults.h"
#include "readmelts.h"
#include "results.h"
#include "run/deviationtext.h"
#include "run/provenance.h"
#include "run/targettext.h"
#include "run/modelsdtext.h"
#include "spreads.h"
#include "summary.h"
#include "textio/errors.h"
#include "writereport.h"

namespace py = pybind11;

namespace {

void raise(PyObject* type, const char* what) { PyErr_SetObject(type, titletext(what).ptr()); }

// An uncertainty as the batch command's options take it: "0.02" or "10%".
quorvex::Deviation deviation(const std::string& text, const char* name) {
    const std::optional<quorvex::Deviation> d = parsedeviation(text);
    if (!d)
        throw py::value_error(std::string(name) + " is \"" + text + "\": an uncertainty is a number not below 0, in "
                              "the quantity's unit, or a per cent of it as \"10%\"");
    return *d;
}

// The draws as the batch command's --mc, --seed, --sd-* and --model-sd options set them.
quorvex::MonteCarlo drawsettings(long draws, std::uint64_t seed, const std::string& oxides, const std::string& fe3,
                                 const std::string& pressure, const std::string& temperature,
                                 const std::string& modelsd) {
    quorvex::MonteCarlo settings;
    settings.draws = draws;
    settings.seed = seed;
    settings.oxides = deviation(oxides, "sd_oxides");
    settings.fe3 = deviation(fe3, "sd_fe3");
    settings.P = deviation(pressure, "sd_p");
    settings.T = deviation(temperature, "sd_t");
    const std::optional<quorvex::PerModel> models = parsemodelsd(modelsd);
    if (!models) throw py::value_error("model_sd: \"" + modelsd + "\" is no model error: " + modelsdsyntax);
    settings.modelsd = *models;
    return settings;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.attr("__version__") = QUORVEX_VERSION;
    // A file that cannot be opened, created or written is an OSError; input that
    // does not fit, a ValueError; both with the text the batch command prints.
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const FileError& e) {
            raise(PyExc_OSError, e.what());
        } catch (const RunError& e) {
            raise(PyExc_ValueError, e.what());
        }
    });

    py::list oxides;
    for (int i = 1; i <= oxidecount; ++i) oxides.append(oxidetable[i].name);
    m.attr("oxides") = oxides;
    py::list minoroxides;
    for (const char* name : quorvex::minoroxidenames) minoroxides.append(name);
    m.attr("minoroxides") = minoroxides;
    const auto deviations = deviationnames();
    m.attr("deviationcolumns") = std::vector<std::string>(deviations.begin(), deviations.end());
    m.attr("tableratios") = std::vector<double>(std::begin(quorvex::tableratios), std::end(quorvex::tableratios));

    // The batch command's spreadsheet options: the sheet, and P, T and the
    // ratio for rows that give none.
    const auto settings = [](const std::string& sheet, std::optional<double> fe3, std::optional<double> pressure,
                             std::optional<double> temperature) {
        return TableSettings{sheet, {pressure, temperature, fe3}, std::nullopt};
    };
    m.def(
        "read",
        [settings](const std::string& path, std::optional<double> fe3, std::optional<double> pressure,
                   std::optional<double> temperature, const std::string& sheet) {
            return readmelts(path, settings(sheet, fe3, pressure, temperature));
        },
        py::arg("path"), py::arg("fe3"), py::arg("pressure"), py::arg("temperature"), py::arg("sheet"));
    m.def(
        "readbytes",
        [settings](const std::string& name, bool filename, const py::bytes& bytes, std::optional<double> fe3,
                   std::optional<double> pressure, std::optional<double> temperature, const std::string& sheet) {
            return readbytes(name, filename, bytes.cast<std::string>(), settings(sheet, fe3, pressure, temperature));
        },
        py::arg("name"), py::arg("filename"), py::arg("bytes"), py::arg("fe3"), py::arg("pressure"), py::arg("temperature"),
        py::arg("sheet"));
    m.def(
        "readcells",
        [settings](const std::string& name, const py::list& headers, const py::list& columns,
                   std::optional<double> fe3, std::optional<double> pressure, std::optional<double> temperature) {
            return readcells(name, headers, columns, settings({}, fe3, pressure, temperature));
        },
        py::arg("name"), py::arg("headers"), py::arg("columns"), py::arg("fe3"), py::arg("pressure"),
        py::arg("temperature"));
    m.def("ironcolumns", &ironcolumns, py::arg("wt"), py::arg("ratio"), py::arg("total"));
    m.def("compute", &computeresults, py::arg("frame"), py::arg("ratios"), py::arg("jobs"));
    m.def("solve", &solveresults, py::arg("frame"), py::arg("target"), py::arg("jobs"));
    m.def("curve", &curveresults, py::arg("frame"), py::arg("ratios"));
    m.def("residuals", &residualresults, py::arg("frame"), py::arg("jobs"));
    m.def(
        "montecarlo",
        [](const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first, long draws, std::uint64_t seed,
           const std::string& oxides, const std::string& fe3, const std::string& pressure,
           const std::string& temperature, const std::string& modelsd, const std::optional<std::string>& target,
           bool withdraws, int jobs) {
            return spreadresults(frame, sd, rsd, first,
                                 drawsettings(draws, seed, oxides, fe3, pressure, temperature, modelsd), target,
                                 withdraws, jobs);
        },
        py::arg("frame"), py::arg("sd"), py::arg("rsd"), py::arg("first"), py::arg("draws"), py::arg("seed"),
        py::arg("oxides"), py::arg("fe3"), py::arg("pressure"), py::arg("temperature"), py::arg("modelsd"),
        py::arg("target"),
        py::arg("withdraws"), py::arg("jobs"));
    m.def("path", &pathresults, py::arg("frame"), py::arg("P"), py::arg("T"), py::arg("mode"), py::arg("target"),
          py::arg("jobs"));
    m.def("report", &writereport, py::arg("frame"), py::arg("path"), py::arg("jobs"));
    // The SHA-256 of a file's bytes, as a table's provenance gives it.
    m.def("sha256", [](const std::string& path) { return identify(path).sha256; }, py::arg("path"));
    // No draws when `draws` is 0.
    m.def(
        "summary",
        [](const py::tuple& frame, const Numbers& sd, const Numbers& rsd, long first, long draws, std::uint64_t seed,
           const std::string& oxides, const std::string& fe3, const std::string& pressure,
           const std::string& temperature, const std::string& modelsd, const std::optional<std::string>& target,
           std::optional<int> digits, const std::string& source, int jobs) {
            std::optional<quorvex::MonteCarlo> settings;
            if (draws > 0) settings = drawsettings(draws, seed, oxides, fe3, pressure, temperature, modelsd);
            return summarytable(frame, sd, rsd, first, settings, target, digits, source, jobs);
        },
        py::arg("frame"), py::arg("sd"), py::arg("rsd"), py::arg("first"), py::arg("draws"), py::arg("seed"),
        py::arg("oxides"), py::arg("fe3"), py::arg("pressure"), py::arg("temperature"), py::arg("modelsd"),
        py::arg("target"), py::arg("digits"), py::arg("source"), py::arg("jobs"));
    // The JSON the batch command writes beside a table, of a run with these
    // options: `inputs` (file, SHA-256) pairs, `where` the conditions for rows
    // that give none (P, T, ratio), no draws when `draws` is 0.
    m.def(
        "provenance",
        [](const std::string& table, const std::vector<std::pair<std::string, std::string>>& inputs, bool models,
           const std::string& sheet, const std::array<std::optional<double>, 3>& where,
           const std::optional<std::string>& target, long draws, std::uint64_t seed, const std::string& oxides,
           const std::string& fe3, const std::string& pressure, const std::string& temperature,
           const std::string& modelsd) {
            RunSettings settings;
            settings.table.sheet = sheet;
            settings.table.options = {where[0], where[1], where[2]};
            if (target) {
                settings.target = parsetarget(*target);
                if (!settings.target) throw py::value_error(notatarget(*target));
            }
            if (draws > 0)
                settings.montecarlo = drawsettings(draws, seed, oxides, fe3, pressure, temperature, modelsd);
            std::vector<InputIdentity> identities;
            for (const auto& [file, sha256] : inputs) identities.push_back({file, sha256});
            return provenancejson(settings, models, identities, table);
        },
        py::arg("table"), py::arg("inputs"), py::arg("models"), py::arg("sheet"), py::arg("where"), py::arg("target"),
        py::arg("draws"), py::arg("seed"), py::arg("oxides"), py::arg("fe3"), py::arg("pressure"),
        py::arg("temperature"), py::arg("modelsd"));
}
