#include "model/targetsolver.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "model/calcmodel.h"
#include "model/iron.h"

namespace {


bool startswithnocase(const std::string& text, const char* prefix, std::size_t& rest) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    rest = i;
    return true;
}

std::optional<double> parsenumber(std::string_view t) {
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The quantity the target is given in: log fO2 or the offset from a buffer.
double quantity(const ModelState& s, TargetKind kind) {
    switch (kind) {
        case TargetKind::qfm: return s.delqfm;
        case TargetKind::nno: return s.delnno;
        case TargetKind::cco: return s.delcco;
        case TargetKind::logfo2: break;
    }
    return s.logfo2;
}

std::string formatted(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

}  // namespace

std::optional<Target> parsetarget(const std::string& text) {
    static const struct {
        const char* name;
        TargetKind kind;
    } forms[] = {{"logfo2=", TargetKind::logfo2}, {"qfm", TargetKind::qfm}, {"nno", TargetKind::nno},
                 {"cco", TargetKind::cco}};
    for (const auto& form : forms) {
        std::size_t rest = 0;
        if (!startswithnocase(text, form.name, rest)) continue;
        const std::string_view number = std::string_view(text).substr(rest);
        // Buffer offsets carry their sign: "qfm+0.5", "nno-1".
        if (form.kind != TargetKind::logfo2 && (number.empty() || (number[0] != '+' && number[0] != '-')))
            return std::nullopt;
        const auto value = parsenumber(number);
        if (!value) return std::nullopt;
        return Target{form.kind, *value};
    }
    return std::nullopt;
}

std::string describetarget(const Target& target) {
    char buf[64];
    const char* names[] = {"log fO2 = ", "QFM", "NNO", "CCO"};
    const char* name = names[static_cast<int>(target.kind)];
    std::snprintf(buf, sizeof buf, target.kind == TargetKind::logfo2 ? "%s%g" : "%s%+g", name, target.value);
    return buf;
}

TargetAnswer solvetarget(const ModelState& record, const Target& target) {
    ModelState s = record;
    auto miss = [&](double ratio) {
        s.fe3ratio = ratio;
        calcmodel(s);
        return quantity(s, target.kind) - target.value;
    };

    TargetAnswer answer;
    double lo = lowestratio, hi = highestratio;
    const double flo = miss(lo), fhi = miss(hi);
    if (!std::isfinite(flo) || !std::isfinite(fhi)) {
        answer.message = "the model gives no finite log fO2 for this melt between Fe3+/FeTot " + formatted(lo) +
                         " and " + formatted(hi);
        return answer;
    }
    if ((flo > 0) == (fhi > 0) && flo != 0 && fhi != 0) {
        const double a = flo + target.value, b = fhi + target.value;
        std::string range = formatted(std::fmin(a, b)) + " to " + formatted(std::fmax(a, b));
        if (target.kind != TargetKind::logfo2) range = describetarget({target.kind, std::fmin(a, b)}) + " to " +
                                                       describetarget({target.kind, std::fmax(a, b)});
        answer.message = describetarget(target) + " is out of reach: between Fe3+/FeTot " + formatted(lo) + " and " +
                         formatted(hi) + " this melt spans " + range;
        return answer;
    }

    // Bisection down to neighbouring doubles: log fO2 is steep at low ratios
    // (four times log10 of the hmL activity), so a coarse ratio would miss the
    // target by far more than the ratio's own tolerance.
    const bool rising = flo < fhi;
    for (int step = 0; step < 200; ++step) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi) break;
        const double f = miss(mid);
        if (f == 0) {
            lo = hi = mid;
            break;
        }
        if (std::isnan(f)) break;
        ((f < 0) == rising ? lo : hi) = mid;
    }
    const double best = std::abs(miss(lo)) <= std::abs(miss(hi)) ? lo : hi;

    miss(best);
    answer.found = true;
    answer.ratio = best;
    answer.logfo2 = s.logfo2;
    answer.delqfm = s.delqfm;
    answer.delnno = s.delnno;
    answer.delcco = s.delcco;
    answer.ovalue = static_cast<double>(ovalue(s.feotot, best));
    answer.feo = feoatratio(s.feotot, best);
    answer.fe2o3 = fe2o3atratio(s.feotot, best);
    return answer;
}
