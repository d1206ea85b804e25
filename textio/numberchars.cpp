#include "textio/numberchars.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace printfchars {

namespace {

// The text into [first, last), or value_too_large with nothing written.
std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// printf of one double with a precision. The numeric locale is C's in any
// program that does not change it, as none of Quorvex's does.
std::string printed(const char* format, int precision, double x) {
    const int n = std::snprintf(nullptr, 0, format, precision, x);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, x);
    text.pop_back();
    return text;
}

}  // namespace

std::to_chars_result fixed(char* first, char* last, double x, int decimals) {
    return put(first, last, printed("%.*f", decimals, x));
}

std::to_chars_result scientific(char* first, char* last, double x, int digits) {
    return put(first, last, printed("%.*e", digits, x));
}

std::to_chars_result shortest(char* first, char* last, double x) {
    if (!std::isfinite(x)) return put(first, last, printed("%.*g", 0, x));
    if (x == 0) return put(first, last, std::signbit(x) ? "-0" : "0");
    // The fewest significant digits that read back to x: correctly rounded,
    // they are the digits nearest x of their count.
    std::string sci;
    for (int p = 0; p <= 16; ++p) {
        sci = printed("%.*e", p, x);
        if (std::strtod(sci.c_str(), nullptr) == x) break;
    }
    const bool negative = sci.front() == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const int n = static_cast<int>(digits.size());
    // The same digits in fixed notation; an integer past its digits exactly,
    // as printf gives it.
    std::string fixed;
    if (exponent >= n - 1)
        fixed = printed("%.*f", 0, x);
    else if (exponent >= 0)
        fixed = (negative ? "-" : "") + digits.substr(0, exponent + 1) + '.' + digits.substr(exponent + 1);
    else
        fixed = (negative ? "-0." : "0.") + std::string(-exponent - 1, '0') + digits;
    // The shorter, fixed on a tie.
    return put(first, last, fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace printfchars

#if defined(__cpp_lib_to_chars)

std::to_chars_result fixedchars(char* first, char* last, double x, int decimals) {
    return std::to_chars(first, last, x, std::chars_format::fixed, decimals);
}

std::to_chars_result scientificchars(char* first, char* last, double x, int digits) {
    return std::to_chars(first, last, x, std::chars_format::scientific, digits);
}

std::to_chars_result shortestchars(char* first, char* last, double x) { return std::to_chars(first, last, x); }

#else

std::to_chars_result fixedchars(char* first, char* last, double x, int decimals) {
    return printfchars::fixed(first, last, x, decimals);
}

std::to_chars_result scientificchars(char* first, char* last, double x, int digits) {
    return printfchars::scientific(first, last, x, digits);
}

std::to_chars_result shortestchars(char* first, char* last, double x) { return printfchars::shortest(first, last, x); }

#endif
