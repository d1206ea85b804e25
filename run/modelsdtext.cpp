#include "run/modelsdtext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

#include "model/modelerror.h"
#include "textio/decimal.h"
#include "textio/numberchars.h"

using quorvex::PerModel;
using quorvex::ValidationSet;

namespace {

// As typed, in comparednames() order; the thermodynamic model also by its name there.
constexpr std::array<std::string_view, quorvex::comparedmodels> keys = {"thermo", "kc1991", "b2018", "on2018"};

// Without the blanks around it, in lower case.
std::string lower(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    std::string s(first == std::string_view::npos ? std::string_view() : text.substr(first, last - first + 1));
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<std::size_t> modelnamed(const std::string& name) {
    if (name == "v2018") return 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (name == keys[i]) return i;
    return std::nullopt;
}

std::string shortest(double v) {
    char buf[64];
    return std::string(buf, shortestchars(buf, buf + sizeof buf, v).ptr);
}

}  // namespace

std::optional<PerModel> parsemodelsd(const std::string& text) {
    PerModel sd = quorvex::validationsd(ValidationSet::whole);
    std::string_view rest = text;
    do {
        const std::size_t comma = rest.find(',');
        const std::string item = lower(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (comma != std::string_view::npos && rest.empty()) return std::nullopt;  // a comma ends nothing
        if (item == "whole") {
            sd = quorvex::validationsd(ValidationSet::whole);
        } else if (item == "in-range") {
            sd = quorvex::validationsd(ValidationSet::inrange);
        } else if (item == "none") {
            sd.fill(0);
        } else {
            const std::size_t equals = item.find('=');
            if (equals == std::string::npos) return std::nullopt;
            const std::optional<std::size_t> model = modelnamed(item.substr(0, equals));
            const std::optional<double> value = parsedecimal(std::string_view(item).substr(equals + 1));
            if (!model || !value || !std::isfinite(*value) || *value < 0) return std::nullopt;
            sd[*model] = *value;
        }
    } while (!rest.empty());
    return sd;
}

std::string describemodelsd(const PerModel& sd) {
    if (sd == quorvex::validationsd(ValidationSet::whole)) return "whole";
    if (sd == quorvex::validationsd(ValidationSet::inrange)) return "in-range";
    if (std::all_of(sd.begin(), sd.end(), [](double v) { return v == 0; })) return "none";
    std::string text;
    for (std::size_t i = 0; i < sd.size(); ++i) text += (i ? "," : "") + std::string(keys[i]) + '=' + shortest(sd[i]);
    return text;
}

std::string listmodelsd(const PerModel& sd) {
    std::string text;
    const auto names = quorvex::comparednames();
    for (std::size_t i = 0; i < sd.size(); ++i) text += (i ? ", " : "") + std::string(names[i]) + ' ' + shortest(sd[i]);
    return text;
}
