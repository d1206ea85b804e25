#include "model/path.h"

#include <cstdio>

#include "model/diagnostics.h"

namespace quorvex {

std::vector<PathPoint> pathline(const PathPoint& from, const PathPoint& to, int points) {
    std::vector<PathPoint> line;
    line.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        // The ends exactly as given, whatever the rounding between them.
        const double f = static_cast<double>(i) / (points - 1);
        line.push_back(i == points - 1 ? to
                                       : PathPoint{from.P + (to.P - from.P) * f, from.celsius + (to.celsius - from.celsius) * f});
    }
    return line;
}

Melt meltat(const Melt& melt, const PathPoint& point) {
    Melt at = melt;
    at.P = point.P;
    at.T = point.celsius + celsiustokelvin;
    return at;
}

namespace {

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

std::string outsidecalibration(const PathPoint& point) {
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (point.P < calibratedlowestP)
        add(number(point.P) + " kbar lies below the " + number(calibratedlowestP) + " kbar the model was calibrated from");
    if (point.P > calibratedhighestP)
        add(number(point.P) + " kbar lies above the " + number(calibratedhighestP) + " kbar the model was calibrated to");
    if (point.celsius < calibratedlowestcelsius)
        add(number(point.celsius) + " °C lies below the " + number(calibratedlowestcelsius) +
            " °C the model was calibrated from");
    return text;
}

std::vector<PathStep> evaluatepath(const Melt& melt, const PathSettings& settings) {
    std::vector<PathStep> steps;
    steps.reserve(settings.points.size());
    for (const PathPoint& point : settings.points) {
        PathStep step{point, meltat(melt, point), {}, {}};
        RecordResults record = evaluaterecord(step.melt);
        if (settings.mode == PathMode::buffered) {
            step.solution = solvetarget(step.melt, settings.target);
        } else {
            step.solution.outcome = TargetSolution::Outcome::found;
            step.solution.roots.push_back(record.own);
        }
        if (std::string outside = outsidecalibration(point); !outside.empty())
            step.diagnostics.push_back(std::move(outside));
        for (std::string& d : record.diagnostics) step.diagnostics.push_back(std::move(d));
        steps.push_back(std::move(step));
    }
    return steps;
}

}  // namespace quorvex
