#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "textio/numberchars.h"

namespace {

// The fmt forms, which a library without floating-point to_chars uses,
// give to_chars's bytes: held against this library's to_chars.
std::string text(std::to_chars_result r, char* first) {
    EXPECT_EQ(r.ec, std::errc());
    return std::string(first, r.ptr);
}

std::vector<double> samples() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0, -0.0, 1, -1, 0.1, 0.125, 2.675, 0.005, 1e-4, 1e-5, 123456.0, 1e15, 1e16,
                             1e17, 1.2345678901234568e17, 1e20, 1e21, 1e22, 1e23, 9007199254740993.0,
                             std::ldexp(1.0, 70), 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                             -7.109, 50.93, 0.15625, 0.3, 2.0 / 3, inf, -inf};
    std::mt19937_64 random(20180901);
    std::uniform_real_distribution<double> plain(-100, 100);
    std::uniform_int_distribution<int> power(-30, 30);
    for (int i = 0; i < 5000; ++i) v.push_back(plain(random) * std::pow(10.0, power(random)));
    for (int i = 0; i < 5000; ++i) {
        double bits;
        const std::uint64_t b = random();
        std::memcpy(&bits, &b, sizeof bits);
        if (std::isfinite(bits)) v.push_back(bits);
    }
    return v;
}

TEST(NumberChars, FmtFormsAreToCharsBytes) {
    char a[2000], b[2000];
    for (double x : samples()) {
        EXPECT_EQ(text(fmtchars::shortest(a, a + sizeof a, x), a), text(std::to_chars(b, b + sizeof b, x), b)) << x;
        for (int p : {0, 1, 2, 3, 4, 12, 16}) {
            EXPECT_EQ(text(fmtchars::scientific(a, a + sizeof a, x, p), a),
                      text(std::to_chars(b, b + sizeof b, x, std::chars_format::scientific, p), b))
                << x << " " << p;
            if (std::fabs(x) < 1e30 || !std::isfinite(x))
                EXPECT_EQ(text(fmtchars::fixed(a, a + sizeof a, x, p), a),
                          text(std::to_chars(b, b + sizeof b, x, std::chars_format::fixed, p), b))
                    << x << " " << p;
        }
    }
}

TEST(NumberChars, TooSmallABufferIsSaidSo) {
    char a[4];
    EXPECT_EQ(fmtchars::fixed(a, a + sizeof a, 12.5, 2).ec, std::errc::value_too_large);
    EXPECT_EQ(fmtchars::shortest(a, a + sizeof a, 0.125).ec, std::errc::value_too_large);
    EXPECT_EQ(fixedchars(a, a + sizeof a, 1.5, 1).ec, std::errc());
}

}  // namespace
