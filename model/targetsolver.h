#pragma once
// The Fe3+/FeTot ratio at which a melt meets a desired oxygen fugacity, given
// as an absolute log fO2 or as an offset from one of the three buffers.
#include <optional>
#include <string>

#include "model/modelstate/modelstate.h"

enum class TargetKind { logfo2, qfm, nno, cco };

struct Target {
    TargetKind kind = TargetKind::logfo2;
    double value = 0;  // log fO2, or the offset from the buffer in log units
};

// "logfo2=-8.2", "qfm+0.5", "nno-1", "cco+0" (buffer names in any case).
std::optional<Target> parsetarget(const std::string& text);
// The same forms back, e.g. "QFM+0.5" or "log fO2 = -8.2".
std::string describetarget(const Target& target);

struct TargetAnswer {
    bool found = false;
    std::string message;  // when not found: why, with the reachable range
    double ratio = 0;     // Fe3+/FeTot
    double logfo2 = 0, delqfm = 0, delnno = 0, delcco = 0;
    double ovalue = 0;         // the O value of the bulk composition line
    double feo = 0, fe2o3 = 0;  // wt % split of the record's iron at the ratio
};

// The ratio bracket searched.
inline constexpr double lowestratio = 0.001;
inline constexpr double highestratio = 0.999;

// Solves for the current record (P, T, oxidewt, feoin, fe2o3in, feotot as the
// run prepares them). Works on a copy: the state is left as it was.
TargetAnswer solvetarget(const ModelState& record, const Target& target);
