// quorvex._core: the core's reading, model and report for the Python package,
// on columns of numbers; the package turns them into pandas frames.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "deviationcolumns.h"
#include "model/evaluate.h"
#include "model/oxides.h"
#include "readmelts.h"
#include "results.h"
#include "run/deviationtext.h"
#include "run/modelsdtext.h"
#include "spreads.h"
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

    m.def(
        "read",
        [](const std::string& path, std::optional<double> fe3, std::optional<double> pressure,
           std::optional<double> temperature, const std::string& sheet) {
            return readmelts(path, {sheet, {pressure, temperature, fe3}, std::nullopt});
        },
        py::arg("path"), py::arg("fe3"), py::arg("pressure"), py::arg("temperature"), py::arg("sheet"));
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
            return spreadresults(frame, sd, rsd, first, settings, target, withdraws, jobs);
        },
        py::arg("frame"), py::arg("sd"), py::arg("rsd"), py::arg("first"), py::arg("draws"), py::arg("seed"),
        py::arg("oxides"), py::arg("fe3"), py::arg("pressure"), py::arg("temperature"), py::arg("modelsd"),
        py::arg("target"),
        py::arg("withdraws"), py::arg("jobs"));
    m.def("report", &writereport, py::arg("frame"), py::arg("path"), py::arg("jobs"));
}
