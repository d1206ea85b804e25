#include "textio/decimal.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cmath>
#include <string>

namespace {

bool isdigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipdigits(std::string_view t, std::size_t i) {
    while (i < t.size() && isdigit(t[i])) ++i;
    return i;
}

// The shape of a decimal number; from_chars alone would also take "inf",
// "nan" and "infinity".
bool isdecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t intstart = i;
    i = skipdigits(t, i);
    std::size_t ndigits = i - intstart;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fracstart = ++i;
        i = skipdigits(t, i);
        ndigits += i - fracstart;
    }
    if (ndigits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t expstart = i;
        i = skipdigits(t, i);
        if (i == expstart) return false;
    }
    return i == t.size();
}

}  // namespace

std::optional<double> parsedecimal(std::string_view text) {
    if (!isdecimal(text)) return std::nullopt;
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);  // from_chars takes no '+'
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here; strtod in the C locale rounds
        // underflow towards zero and tells overflow by an infinity, which has
        // no place in a melt's conditions.
        static const locale_t clocale = newlocale(LC_ALL_MASK, "C", nullptr);
        value = strtod_l(std::string(body).c_str(), nullptr, clocale);
        if (std::isinf(value)) return std::nullopt;
        return value;
    }
    if (res.ec != std::errc() || res.ptr != body.data() + body.size()) return std::nullopt;
    return value;
}
