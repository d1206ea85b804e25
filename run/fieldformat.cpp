#include "run/fieldformat.h"

#include <cmath>

#include "textio/numberchars.h"

std::string fieldtext(std::string_view text, int w) {
    std::string out;
    if (static_cast<int>(text.size()) < w) out.assign(static_cast<std::size_t>(w) - text.size(), ' ');
    out.append(text);
    return out;
}

namespace {

// Fixed-point digits, correctly rounded from the exact binary value, so the
// output does not depend on the locale. The sign is the sign bit, as printf
// writes it: -0 and a negative value that rounds to zero print "-0.00".
template <class Real>
std::string fixedpoint(Real x, int d) {
    if (std::isnan(x)) return "Nan";
    if (std::isinf(x)) return x > 0 ? "+Inf" : "-Inf";
    std::string digits(64, '\0');
    while (true) {
        const auto res = fixedchars(digits.data(), digits.data() + digits.size(), x, d);
        if (res.ec == std::errc()) {
            digits.resize(static_cast<std::size_t>(res.ptr - digits.data()));
            return digits;
        }
        digits.resize(digits.size() * 4);
    }
}

}  // namespace

std::string fieldreal(double x, int w, int d) { return fieldtext(fixedpoint(x, d), w); }
std::string fieldreal(long double x, int w, int d) { return fieldtext(fixedpoint(x, d), w); }

std::string fieldbounded(double x, int w, int d) {
    const std::string fixed = fixedpoint(x, d);
    if (static_cast<int>(fixed.size()) < w) return fieldtext(fixed, w);
    char digits[64];
    for (int p = d;; --p) {
        const auto res = scientificchars(digits, digits + sizeof digits, x, p);
        const std::string_view text(digits, static_cast<std::size_t>(res.ptr - digits));
        if (static_cast<int>(text.size()) < w || p == 0) return fieldtext(text, w);
    }
}

// Adding +0 turns -0 into 0: an integer has no negative zero.
std::string fieldrounded(double x, int w) { return fieldtext(fixedpoint(std::nearbyint(x) + 0.0, 0), w); }
