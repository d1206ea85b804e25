#include "textio/decimal.h"

#include <algorithm>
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

// The shape of a decimal number; from_chars and strtod alone would also take
// "inf", "nan" and "infinity", strtod hexadecimal numbers and leading blanks.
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

// strtod in the C locale rounds underflow towards zero and tells overflow by
// an infinity, which has no place in a melt's conditions.
std::optional<double> cparsed(std::string_view text) {
    static const locale_t clocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double value = strtod_l(std::string(text).c_str(), nullptr, clocale);
    if (std::isinf(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<double> parsedecimal(std::string_view text) {
    if (!isdecimal(text)) return std::nullopt;
#if defined(__cpp_lib_to_chars)
    std::string_view body = text;
    if (body.front() == '+') body.remove_prefix(1);  // from_chars takes no '+'
    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars leaves the value alone out of range.
    if (res.ec == std::errc::result_out_of_range) return cparsed(body);
    if (res.ec != std::errc() || res.ptr != body.data() + body.size()) return std::nullopt;
    return value;
#else
    // A library without floating-point from_chars (libc++ 14): strtod reads
    // the nearest double as well.
    return cparsed(text);
#endif
}

namespace {
// Deciding the nearest double takes at most 767 significant digits and
// whether any nonzero digit follows them.
constexpr std::size_t keptdigits = 800;
// Decimal exponents beyond this are far outside the doubles either way.
constexpr long long exponentlimit = 1'000'000;
// An exponent's digits are counted up to this, beyond any count of digits
// before it that a file can hold, so that the two still cancel exactly.
constexpr long long exponentsaturation = 100'000'000'000'000'000;
}  // namespace

void DecimalReader::add(char c) {
    const bool digit = isdigit(c);
    const bool e = c == 'e' || c == 'E';
    const bool sign = c == '+' || c == '-';
    switch (state_) {
        case State::start:
            if (sign) {
                negative_ = c == '-';
                state_ = State::sign;
                return;
            }
            [[fallthrough]];
        case State::sign:
        case State::integer:
        case State::fraction:
            if (digit) {
                anydigit_ = true;
                if (state_ != State::fraction) state_ = State::integer;
                if (kept_.empty() && c == '0') {
                    if (state_ == State::fraction) ++fraczeros_;
                    return;
                }
                if (state_ == State::integer) ++intdigits_;
                if (kept_.size() < keptdigits)
                    kept_ += c;
                else if (c != '0')
                    sticky_ = true;
            } else if (c == '.' && state_ != State::fraction) {
                state_ = State::fraction;
            } else if (e && anydigit_) {
                state_ = State::expstart;
            } else {
                state_ = State::invalid;
            }
            return;
        case State::expstart:
            if (sign) {
                expnegative_ = c == '-';
                state_ = State::expsign;
                return;
            }
            [[fallthrough]];
        case State::expsign:
        case State::exponent:
            if (digit) {
                exponent_ = std::min(exponent_ * 10 + (c - '0'), exponentsaturation);
                state_ = State::exponent;
            } else {
                state_ = State::invalid;
            }
            return;
        case State::invalid:
            return;
    }
}

std::optional<double> DecimalReader::value() const {
    const bool complete = state_ == State::exponent || ((state_ == State::integer || state_ == State::fraction) && anydigit_);
    if (!complete) return std::nullopt;
    std::string text = negative_ ? "-0" : "0";
    if (!kept_.empty()) {
        // 0.<kept digits> times a power of ten.
        long long power = (intdigits_ > 0 ? intdigits_ : -fraczeros_) + (expnegative_ ? -exponent_ : exponent_);
        power = std::clamp(power, -exponentlimit, exponentlimit);
        text += "." + kept_ + (sticky_ ? "1" : "") + "e" + std::to_string(power);
    }
    return parsedecimal(text);
}
