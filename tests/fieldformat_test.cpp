#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "run/fieldformat.h"

namespace {

TEST(Fieldformat, RealsRightJustifiedNeverCut) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
    struct Case {
        double x;
        int w, d;
        std::string out;
    } cases[] = {
        {50.93, 8, 2, "   50.93"},  {-7.109, 8, 3, "  -7.109"},  {0.005, 9, 3, "    0.005"},
        {15, 10, 1, "      15.0"}, {123456789, 10, 1, "123456789.0"},  // wider than its field
        {nan, 8, 3, "     Nan"},   {inf, 8, 3, "    +Inf"},    {-inf, 12, 4, "        -Inf"},
        {-0.00001, 12, 4, "     -0.0000"},
        {0.125, 6, 2, "  0.12"},  // an exact halfway value goes to the even digit
        {2.675, 6, 2, "  2.67"},  // 2.675 is stored just below the halfway point
        {1e20, 3, 0, "100000000000000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldreal(c.x, c.w, c.d), c.out) << c.x;
    EXPECT_EQ(fieldreal(0.43550L, 12, 2), "        0.44");
}

// Tables of unbounded values keep a blank between their columns: what fixed
// point would not fit goes to scientific notation, as few digits as fit.
TEST(Fieldformat, BoundedFieldsNeverReachTheColumnBefore) {
    const struct {
        double x;
        std::string out;
    } cases[] = {
        {-7.1234, "   -7.123"}, {1234.5, " 1234.500"}, {12345.6, " 1.23e+04"}, {-1e308, "  -1e+308"},
        {1.5e-300, "    0.000"}, {NAN, "      Nan"}, {INFINITY, "     +Inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(fieldbounded(c.x, 9, 3), c.out) << c.x;
}

// The sign is the sign bit, as printf("%.4f", -0.0) writes it: -0 (a zero
// proportion over a negative sum) and negatives that round to zero keep their '-'.
TEST(Fieldformat, NegativeZeroKeepsItsSign) {
    struct Case {
        double x;
        int w, d;
        std::string out;
    } cases[] = {
        // every real field of the report and of the target table
        {-0.0, 10, 1, "      -0.0"},
        {-0.0, 8, 2, "   -0.00"},
        {-0.0, 12, 4, "     -0.0000"},
        {-0.0, 7, 2, "  -0.00"},
        {-0.0, 6, 2, " -0.00"},
        {-0.0, 8, 3, "  -0.000"},
        {-0.0, 9, 3, "   -0.000"},
        {-0.0, 10, 4, "   -0.0000"},
        {-0.0, 0, 2, "-0.00"},
        // negatives that round to zero
        {-1e-9, 12, 4, "     -0.0000"},
        {-0.004, 8, 2, "   -0.00"},
        {-1e-300, 9, 3, "   -0.000"},
        {-0.00005, 12, 4, "     -0.0001"},  // stored just beyond the halfway point
        {0.0, 12, 4, "      0.0000"},
        {1e-9, 12, 4, "      0.0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fieldreal(c.x, c.w, c.d), c.out) << c.x << " " << c.w << "." << c.d;
        char printed[64];
        std::snprintf(printed, sizeof printed, "%*.*f", c.w, c.d, c.x);
        EXPECT_EQ(c.out, printed) << c.x << " " << c.w << "." << c.d;
    }
    EXPECT_EQ(fieldreal(-0.0L, 12, 2), "       -0.00");
    EXPECT_EQ(fieldreal(-1e-9L, 12, 2), "       -0.00");
    EXPECT_EQ(fieldreal(0.0L, 12, 2), "        0.00");
}

TEST(Fieldformat, TextAndRoundedTemperature) {
    EXPECT_EQ(fieldtext("act", 12), "         act");
    EXPECT_EQ(fieldtext("toolong", 3), "toolong");
    EXPECT_EQ(fieldtext("", 0), "");
    struct Case {
        double x;
        std::string out;
    } cases[] = {{1200.5, "  1200"}, {1201.5, "  1202"}, {-0.5, "     0"}, {1199.49, "  1199"}, {-12.5, "   -12"},
                 {-0.0, "     0"},   {-0.4, "     0"}};  // an integer has no negative zero
    for (const Case& c : cases) EXPECT_EQ(fieldrounded(c.x, 6), c.out) << c.x;
}

}  // namespace
