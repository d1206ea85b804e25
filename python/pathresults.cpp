#include "pathresults.h"

#include <pybind11/stl.h>

#include <vector>

#include "parallel.h"
#include "run/pathexport.h"
#include "run/pathtext.h"
#include "run/targettext.h"

namespace py = pybind11;
using quorvex::PathMode;
using quorvex::PathSettings;

namespace {

PathSettings settingsof(const Numbers& P, const Numbers& T, const std::string& mode,
                        const std::optional<std::string>& target) {
    if (P.size() != T.size()) throw py::value_error("a path has a pressure and a temperature for each point");
    if (P.size() == 0) throw py::value_error("a path has at least one point");
    PathSettings settings;
    for (py::ssize_t i = 0; i < P.size(); ++i) {
        const quorvex::PathPoint point{P.at(i), T.at(i)};
        if (!ispathpoint(point))
            throw py::value_error("point " + std::to_string(i) + " (P " + py::str(py::float_(point.P)).cast<std::string>() +
                                  " kbar, T " + py::str(py::float_(point.celsius)).cast<std::string>() +
                                  " °C) is no point of a path: a pressure not below 0 kbar, a temperature above -273 °C");
        settings.points.push_back(point);
    }
    if (mode == "buffered") {
        if (!target) throw py::value_error("mode \"buffered\" holds a target's offset: give target, as \"qfm+0.5\"");
        const std::optional<quorvex::Target> parsed = parsetarget(*target);
        if (!parsed) throw py::value_error(notatarget(*target));
        settings.mode = PathMode::buffered;
        settings.target = *parsed;
    } else if (mode != "closed") {
        throw py::value_error("mode is \"" + mode + "\": \"closed\" holds the melt's Fe3+/FeTot, \"buffered\" its "
                              "offset from a buffer");
    } else if (target) {
        throw py::value_error("a target is held along a buffered path: mode=\"buffered\"");
    }
    return settings;
}

}  // namespace

py::dict pathresults(const py::tuple& frame, const Numbers& P, const Numbers& T, const std::string& mode,
                     const std::optional<std::string>& target, int jobs) {
    const PathSettings settings = settingsof(P, T, mode, target);
    const std::vector<quorvex::Melt> melts = meltsfrom(frame);
    std::vector<std::vector<quorvex::PathStep>> steps(melts.size());
    {
        py::gil_scoped_release nogil;
        forevery(melts.size(), jobs, [&](std::size_t i) { steps[i] = quorvex::evaluatepath(melts[i], settings); });
    }

    std::vector<std::pair<std::size_t, PathRow>> rows;
    for (std::size_t i = 0; i < melts.size(); ++i)
        for (const PathRow& row : pathrows(steps[i], settings)) rows.emplace_back(i, row);

    py::dict numbers;
    for (const PathColumn& c : pathnumbercolumns()) {
        Numbers values = newnumbers(rows.size());
        double* out = values.mutable_data();
        for (std::size_t r = 0; r < rows.size(); ++r) out[r] = c.value(rows[r].second);
        numbers[py::str(c.name)] = values;
    }
    py::array_t<std::int64_t> melt(static_cast<py::ssize_t>(rows.size()));
    py::list targets, diagnostics;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        melt.mutable_at(static_cast<py::ssize_t>(r)) = static_cast<std::int64_t>(rows[r].first);
        targets.append(py::str(pathtargetcell(rows[r].second)));
        diagnostics.append(py::str(pathdiagnostics(rows[r].second)));
    }
    py::dict result;
    result["names"] = pathheader();
    result["numbers"] = numbers;
    result["melt"] = melt;
    result["mode"] = pathmodename(settings.mode);
    result["target"] = targets;
    result["diagnostics"] = diagnostics;
    return result;
}
