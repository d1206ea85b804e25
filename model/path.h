#pragma once
// A melt carried along a path of pressures and temperatures: its log fO2 and
// offsets where its Fe3+/FeTot stays as analysed (closed: no oxygen comes or
// goes), or the Fe3+/FeTot that keeps it at a target fO2 (buffered), with the
// signs at each point that the model is out of its depth there.
#include <span>
#include <string>
#include <vector>

#include "model/targetsolver.h"

namespace quorvex {

struct PathPoint {
    double P = 0;        // kbar
    double celsius = 0;  // °C
    bool operator==(const PathPoint&) const = default;
};

// `points` points from `from` to `to`, both included, evenly spaced in P and
// in T. Needs points >= 2.
std::vector<PathPoint> pathline(const PathPoint& from, const PathPoint& to, int points);

enum class PathMode { closed, buffered };

struct PathSettings {
    std::vector<PathPoint> points;
    PathMode mode = PathMode::closed;
    Target target;  // held along a buffered path
};

// The melt at the point's P and T, its composition and own ratio as they were:
// makemelt's T from the point's °C, so that a point at the melt's own P and T
// gives the melt's own bits.
Melt meltat(const Melt& melt, const PathPoint& point);

// The model's calibration (Veskar et al. 2018): 0.001 to 70 kbar, from 650 °C.
inline constexpr double calibratedlowestP = 0.001, calibratedhighestP = 70, calibratedlowestcelsius = 650;

// "70.5 kbar lies above the 70 kbar the model was calibrated to" and the like
// for a point outside the calibration; empty inside it.
std::string outsidecalibration(const PathPoint& point);

struct PathStep {
    PathPoint point;
    Melt melt;  // the record at the point
    // closed: found, with one root, the melt at its own ratio; buffered: what
    // solvetarget finds there, every ratio that meets the target.
    TargetSolution solution;
    // Outside the calibration, then the record's diagnostics at the point
    // (diagnose: its turns at this P and T among them).
    std::vector<std::string> diagnostics;
};

// The melt at each point in turn. At the melt's own P and T a closed step's
// result is its report's to the bit, and a buffered step's roots are
// solvetarget's for the melt.
std::vector<PathStep> evaluatepath(const Melt& melt, const PathSettings& settings);

}  // namespace quorvex
