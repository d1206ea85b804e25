#include "table/compositionnumbers.h"

#include <charconv>
#include <cmath>

#include "textio/decimal.h"
#include "textio/numberchars.h"
#include "textio/textprims.h"

std::string compositiontext(double x) {
    constexpr int digits = 13;
    char buf[64];
    // d.dddddddddddde±x: the digits and the power of ten of the first.
    const auto end = scientificchars(buf, buf + sizeof buf, x, digits - 1).ptr;
    const std::string_view sci(buf, end - buf);
    if (!std::isfinite(x)) return std::string(sci);
    const bool negative = sci.front() == '-';
    const std::size_t e = sci.find('e');
    std::string mantissa;
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') mantissa += c;
    int exponent = 0;
    const std::string_view exp = sci.substr(e + 1);
    std::from_chars(exp.data() + (exp.front() == '+'), exp.data() + exp.size(), exponent);

    const int point = exponent + 1;  // digits before the decimal point
    std::string text;
    if (point <= 0)
        text = "0." + std::string(-point, '0') + mantissa;
    else if (point >= digits)
        text = mantissa + std::string(point - digits, '0');
    else
        text = mantissa.substr(0, point) + "." + mantissa.substr(point);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return negative ? "-" + text : text;
}

// Only 13 digits rounded up past the largest double fail to read; no melt is
// under such a pressure.
double conditionvalue(double x) { return parsedecimal(compositiontext(x)).value_or(x); }

double oxidevalue(double x) {
    bool notnumeric = false;
    return getreal(compositiontext(x), notnumeric);
}
