#include "run/deviationtext.h"

#include <cmath>

#include "textio/decimal.h"
#include "textio/numberchars.h"

std::optional<quorvex::Deviation> parsedeviation(const std::string& text) {
    const bool relative = !text.empty() && text.back() == '%';
    const std::optional<double> value = parsedecimal(std::string_view(text).substr(0, text.size() - relative));
    if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
    return quorvex::Deviation{*value, relative};
}

std::string describedeviation(const quorvex::Deviation& deviation) {
    char buf[64];
    const auto end = shortestchars(buf, buf + sizeof buf, deviation.value).ptr;
    return std::string(buf, end) + (deviation.relative ? "%" : "");
}
