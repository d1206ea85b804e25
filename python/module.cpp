// quorvex._core: the core's reading, model and report for the Python package,
// on columns of numbers; the package turns them into pandas frames.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "model/evaluate.h"
#include "model/oxides.h"
#include "readmelts.h"
#include "results.h"
#include "textio/errors.h"
#include "writereport.h"

namespace py = pybind11;

namespace {

void raise(PyObject* type, const char* what) { PyErr_SetObject(type, titletext(what).ptr()); }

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
    m.attr("tableratios") = std::vector<double>(std::begin(quorvex::tableratios), std::end(quorvex::tableratios));

    m.def("read", &readmelts, py::arg("path"));
    m.def("compute", &computeresults, py::arg("titles"), py::arg("P"), py::arg("celsius"), py::arg("wt"), py::arg("minor"), py::arg("measured"),
          py::arg("ratios"), py::arg("jobs"));
    m.def("solve", &solveresults, py::arg("titles"), py::arg("P"), py::arg("celsius"), py::arg("wt"), py::arg("minor"), py::arg("measured"),
          py::arg("target"), py::arg("jobs"));
    m.def("curve", &curveresults, py::arg("titles"), py::arg("P"), py::arg("celsius"), py::arg("wt"), py::arg("minor"), py::arg("measured"),
          py::arg("ratios"));
    m.def("residuals", &residualresults, py::arg("titles"), py::arg("P"), py::arg("celsius"), py::arg("wt"),
          py::arg("minor"), py::arg("measured"), py::arg("jobs"));
    m.def("report", &writereport, py::arg("titles"), py::arg("P"), py::arg("celsius"), py::arg("wt"), py::arg("minor"), py::arg("measured"),
          py::arg("path"), py::arg("jobs"));
}
