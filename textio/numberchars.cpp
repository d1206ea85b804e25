#include "textio/numberchars.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fmtchars {

namespace {

// The text into [first, last), or value_too_large with nothing written.
std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The fewest significant digits that read back to x (finite, not zero), and
// the power of ten of the first, from fmt's shortest form in whichever
// notation it wrote it: 0.0012, 123450 or 1.5e+17.
struct Digits {
    char digits[24];
    int count = 0;
    int exponent = 0;
};
Digits shortestdigits(double x) {
    char form[40];
    const std::size_t size = fmt::format_to_n(form, sizeof form - 1, "{}", std::fabs(x)).size;
    form[size] = '\0';
    Digits d;
    int whole = 0, skipped = 0;  // digits before the point; zeros before the first digit
    bool point = false;
    const char* c = form;
    for (; *c && *c != 'e'; ++c) {
        if (*c == '.') {
            point = true;
        } else {
            whole += !point;
            if (d.count == 0 && *c == '0') ++skipped;
            else d.digits[d.count++] = *c;
        }
    }
    if (*c == 'e') d.exponent = std::atoi(c + 1);
    d.exponent += whole - 1 - skipped;
    while (d.digits[d.count - 1] == '0') --d.count;
    return d;
}

}  // namespace

std::to_chars_result fixed(char* first, char* last, double x, int decimals) {
    return put(first, last, fmt::format("{:.{}f}", x, decimals));
}

std::to_chars_result scientific(char* first, char* last, double x, int digits) {
    return put(first, last, fmt::format("{:.{}e}", x, digits));
}

std::to_chars_result shortest(char* first, char* last, double x) {
    if (!std::isfinite(x)) return put(first, last, fmt::format("{}", x));
    if (x == 0) return put(first, last, std::signbit(x) ? "-0" : "0");
    const Digits d = shortestdigits(x);
    const int n = d.count, e = d.exponent, sign = std::signbit(x);
    // The lengths of both forms, the shorter written, fixed on a tie.
    const int scilength = sign + n + (n > 1) + 2 + (std::abs(e) >= 100 ? 3 : 2);
    const int fixedlength = e >= n - 1 ? sign + e + 1 : e >= 0 ? sign + n + 1 : sign + n + 1 - e;
    const int length = std::min(scilength, fixedlength);
    if (length > last - first) return {last, std::errc::value_too_large};
    char* at = first;
    if (sign) *at++ = '-';
    if (fixedlength <= scilength && e >= n - 1) {
        // An integer past its digits exactly, as to_chars gives it.
        return {fmt::format_to(first, "{:.0f}", x), std::errc()};
    } else if (fixedlength <= scilength && e >= 0) {
        at = std::copy(d.digits, d.digits + e + 1, at);
        *at++ = '.';
        at = std::copy(d.digits + e + 1, d.digits + n, at);
    } else if (fixedlength <= scilength) {
        *at++ = '0';
        *at++ = '.';
        at = std::fill_n(at, -e - 1, '0');
        at = std::copy(d.digits, d.digits + n, at);
    } else {
        *at++ = d.digits[0];
        if (n > 1) *at++ = '.';
        at = std::copy(d.digits + 1, d.digits + n, at);
        at = fmt::format_to(at, "e{}{:02}", e < 0 ? '-' : '+', std::abs(e));
    }
    return {at, std::errc()};
}

}  // namespace fmtchars
