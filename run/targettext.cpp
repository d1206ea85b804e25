#include "run/targettext.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "textio/decimal.h"
#include "textio/numberchars.h"

using quorvex::Target;
using quorvex::TargetKind;
using quorvex::TargetSolution;

namespace {

bool startswithnocase(const std::string& text, const char* prefix, std::size_t& rest) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    rest = i;
    return true;
}

std::string formatted(const char* format, double v) {
    char buf[400];  // room for the widest double in fixed point
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// A buffer's name as the answers show it: "QFM", or a named parametrisation
// in capitals, "IW", "FROSTQFM".
std::string buffername(const Target& target) {
    switch (target.kind) {
        case TargetKind::qfm: return "QFM";
        case TargetKind::nno: return "NNO";
        case TargetKind::cco: return "CCO";
        case TargetKind::buffer: break;
        case TargetKind::logfo2: return "log fO2";
    }
    return quorvex::bufferlabel(target.buffer);
}

// A value of the target's quantity, three decimals, as in the answers.
std::string quantitytext(const Target& target, double v) {
    if (target.kind == TargetKind::logfo2) return formatted("%.3f", v);
    return buffername(target) + formatted("%+.3f", v);
}

// The offset after a buffer's name: signed, or nothing for 0.
std::optional<double> offset(std::string_view number) {
    if (number.empty()) return 0.0;
    // Buffer offsets carry their sign: "qfm+0.5", "nno-1".
    if (number[0] != '+' && number[0] != '-') return std::nullopt;
    return parsedecimal(number);
}

}  // namespace

std::optional<Target> parsetarget(const std::string& text) {
    std::size_t rest = 0;
    if (startswithnocase(text, "logfo2=", rest)) {
        const auto value = parsedecimal(std::string_view(text).substr(rest));
        if (!value) return std::nullopt;
        return Target{TargetKind::logfo2, *value};
    }
    std::size_t namelength = 0;
    while (namelength < text.size() && std::isalpha(static_cast<unsigned char>(text[namelength]))) ++namelength;
    std::string name = text.substr(0, namelength);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto value = offset(std::string_view(text).substr(namelength));
    if (!value) return std::nullopt;

    static const struct {
        const char* name;
        TargetKind kind;
    } own[] = {{"qfm", TargetKind::qfm}, {"fmq", TargetKind::qfm}, {"nno", TargetKind::nno}, {"cco", TargetKind::cco}};
    for (const auto& form : own)
        if (name == form.name) return Target{form.kind, *value};
    if (const quorvex::BufferInfo* buffer = quorvex::findbuffer(name))
        return Target{TargetKind::buffer, *value, buffer->buffer};
    return std::nullopt;
}

std::string notatarget(const std::string& text) {
    return "target \"" + text + "\" is none of qfm+X, nno+X, cco+X (or -X), logfo2=X and a named buffer such as iw-2";
}

std::string describetarget(const Target& target) {
    // The shortest text that reads back to the same double: the target as given.
    char buf[64];
    const std::string number(buf, shortestchars(buf, buf + sizeof buf, target.value).ptr);
    if (target.kind == TargetKind::logfo2) return "log fO2 = " + number;
    return buffername(target) + (std::signbit(target.value) ? "" : "+") + number;
}

std::string targetmessage(const Target& target, const TargetSolution& solution) {
    const std::string bracket = "between Fe3+/FeTot " + formatted("%.3f", quorvex::lowestratio) + " and " +
                                formatted("%.3f", quorvex::highestratio);
    switch (solution.outcome) {
        case TargetSolution::Outcome::found: return {};
        case TargetSolution::Outcome::notfinite: return "the model gives no finite log fO2 for this melt " + bracket;
        case TargetSolution::Outcome::onlyjumps: {
            std::string at;
            for (double r : solution.jumps) at += (at.empty() ? "" : ", ") + formatted("%.3f", r);
            return describetarget(target) + " is met at no ratio " + bracket + ": log fO2 jumps across it at Fe3+/FeTot " +
                   at + ", where the model's speciation changes abruptly";
        }
        case TargetSolution::Outcome::outofreach: break;
    }
    return describetarget(target) + " is out of reach: " + bracket + " this melt spans " +
           quantitytext(target, solution.lowest) + " to " + quantitytext(target, solution.highest);
}
