#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "model/buffers.h"
#include "model/crosschecks.h"

namespace {

using namespace quorvex;

// Values worked from the coefficients as printed (Frost 1991, Table 1:
// log fO2 = A/T + B + C (P - 1)/T; O'Neill 1987: mu O2 in J/mol over R T ln 10),
// typed here again so that a slip in the implementation's table shows.
// 10 kbar and 1050 K lie below the quartz transition (1096.15 K at 10 kbar):
// the alpha-quartz rows. 1 bar and 1200 K, 5 kbar and 1400 K: beta quartz.
// MH is on its 682-1100 °C row at all three. Frost's rows at 1 bar are held
// against published values below; these hold their pressure terms.
double oneill87(double T) {
    const double mu = -587474 + 1584.427 * T - 203.3164 * T * std::log(T) + 0.092710 * T * T;
    return mu / (8.314462618 * T * std::log(10.0));
}

struct Case {
    Buffer buffer;
    double tk, pbar;
    double worked;  // the arithmetic
    double printed;  // its value to six decimals, as a check on the arithmetic
};

const Case cases[] = {
    {Buffer::frostqfm, 1050, 10000, -26455.3 / 1050 + 10.344 + 0.092 * 9999 / 1050, -13.975421},
    {Buffer::frostqfm, 1400, 5000, -25096.3 / 1400 + 8.735 + 0.110 * 4999 / 1400, -8.798150},
    {Buffer::frostnno, 1050, 10000, -24930.0 / 1050 + 9.36 + 0.046 * 9999 / 1050, -13.944806},
    {Buffer::frostnno, 1400, 5000, -24930.0 / 1400 + 9.36 + 0.046 * 4999 / 1400, -8.282890},
    {Buffer::frostiw, 1050, 10000, -27489.0 / 1050 + 6.702 + 0.055 * 9999 / 1050, -18.954243},
    {Buffer::frostiw, 1400, 5000, -27489.0 / 1400 + 6.702 + 0.055 * 4999 / 1400, -12.736611},
    {Buffer::frostmh, 1050, 10000, -25700.6 / 1050 + 14.558 + 0.019 * 9999 / 1050, -9.737828},
    {Buffer::frostmh, 1400, 5000, -25700.6 / 1400 + 14.558 + 0.019 * 4999 / 1400, -3.731728},
    {Buffer::frostwm, 1050, 10000, -32807.0 / 1050 + 13.012 + 0.083 * 9999 / 1050, -17.442365},
    {Buffer::frostwm, 1400, 5000, -32807.0 / 1400 + 13.012 + 0.083 * 4999 / 1400, -10.125202},
    {Buffer::frostqif, 1050, 10000, -29435.7 / 1050 + 7.391 + 0.044 * 9999 / 1050, -20.223994},
    {Buffer::frostqif, 1400, 5000, -29520.8 / 1400 + 7.492 + 0.050 * 4999 / 1400, -13.415750},
    // O'Neill (1987) at 1 bar plus Frost's QFM pressure term for the stable quartz.
    {Buffer::oneillqfm, 1050, 10000, oneill87(1050) + 0.092 * 9999 / 1050, -14.381668},
    {Buffer::oneillqfm, 1200, 1, oneill87(1200), -12.296398},
    {Buffer::oneillqfm, 1400, 5000, oneill87(1400) + 0.110 * 4999 / 1400, -8.919094},
};

TEST(Buffers, MatchThePublishedCoefficientsAtThreePressuresAndTemperatures) {
    for (const Case& c : cases) {
        const std::string at = std::string(buffers()[static_cast<int>(c.buffer)].display) + " at " +
                               std::to_string(c.tk) + " K, " + std::to_string(c.pbar) + " bar";
        EXPECT_NEAR(c.worked, c.printed, 5e-7) << at;
        EXPECT_NEAR(bufferlogfo2(c.buffer, c.tk, c.pbar), c.worked, 1e-12) << at;
    }
}

// PetroBuffer's tests (tests/buffers_test.py), at 1 bar, T in K: Frost (1991)
// as published, to the six decimals given there.
TEST(Buffers, MatchPublishedValuesAtOneBar) {
    const struct {
        Buffer buffer;
        double tk, published;
    } values[] = {
        {Buffer::frostqif, 1200, -17.108667}, {Buffer::frostiw, 1200, -16.2055},
        {Buffer::frostwm, 1200, -14.327167},  {Buffer::frostqfm, 1200, -12.178583},
        {Buffer::frostnno, 1200, -11.415},    {Buffer::frostmh, 1200, -6.8591667},
        {Buffer::frostqif, 823.15, -28.368825}, {Buffer::frostqfm, 823.15, -21.7951},
        {Buffer::frostmh, 823.15, -16.645521},  {Buffer::frostqfm, 800, -22.725125},
    };
    for (const auto& v : values)
        EXPECT_NEAR(bufferlogfo2(v.buffer, v.tk, 1), v.published, 1e-6)
            << buffers()[static_cast<int>(v.buffer)].display << " at " << v.tk << " K";
}

// A melt's buffers through the path every front end takes: its temperature
// in °C plus 273.15, so that each row changes where Frost puts it (573 °C +
// 0.025 K/bar for quartz, 682 °C for MH), not 0.15 K later.
TEST(Buffers, OfAMeltAtItsCelsiusPlus273_15) {
    const OxideValues basalt{{{50.0, 1.5, 15.0, 0, 2.0, 8.0, 0.2, 7.5, 11.3, 2.7, 0.5, 0}}};
    const struct {
        Buffer buffer;
        double celsius, kbar;
        double A, B, C;  // the Frost row that must be used
    } sides[] = {
        {Buffer::frostqfm, 572.9, 0.001, -26455.3, 10.344, 0.092}, {Buffer::frostqfm, 573.1, 0.001, -25096.3, 8.735, 0.110},
        {Buffer::frostqif, 572.9, 0.001, -29435.7, 7.391, 0.044},  {Buffer::frostqif, 573.1, 0.001, -29520.8, 7.492, 0.050},
        {Buffer::frostqfm, 622.9, 2, -26455.3, 10.344, 0.092},     {Buffer::frostqfm, 623.1, 2, -25096.3, 8.735, 0.110},
        {Buffer::frostmh, 572.9, 0.001, -25497.5, 14.330, 0.019},  {Buffer::frostmh, 573.1, 0.001, -26452.6, 15.455, 0.019},
        {Buffer::frostmh, 681.9, 0.001, -26452.6, 15.455, 0.019},  {Buffer::frostmh, 682.1, 0.001, -25700.6, 14.558, 0.019},
    };
    for (const auto& s : sides) {
        const Melt melt = makemelt("basalt", s.kbar, s.celsius, basalt);
        const double tk = s.celsius + 273.15, pbar = s.kbar * 1000;
        EXPECT_NEAR(bufferlogfo2(s.buffer, melt), s.A / tk + s.B + s.C * (pbar - 1) / tk, 1e-9)
            << buffers()[static_cast<int>(s.buffer)].display << " at " << s.celsius << " \u00b0C, " << s.kbar << " kbar";
    }
}

TEST(Buffers, QuartzRowsSwitchAtTheTransitionThatPressureRaises) {
    // 573 °C + 0.025 K/bar: 846.175 K at 1 bar, 1096.15 K at 10 kbar.
    EXPECT_DOUBLE_EQ(quartztransition(1), 846.175);
    EXPECT_DOUBLE_EQ(quartztransition(10000), 1096.15);
    struct Side {
        double tk, pbar;
        double qfm, qif;
    } sides[] = {
        {846.1, 1, -26455.3 / 846.1 + 10.344, -29435.7 / 846.1 + 7.391},  // alpha
        {846.2, 1, -25096.3 / 846.2 + 8.735, -29520.8 / 846.2 + 7.492},   // beta
        {1096.1, 10000, -26455.3 / 1096.1 + 10.344 + 0.092 * 9999 / 1096.1,
         -29435.7 / 1096.1 + 7.391 + 0.044 * 9999 / 1096.1},  // still alpha at 10 kbar
        {1096.2, 10000, -25096.3 / 1096.2 + 8.735 + 0.110 * 9999 / 1096.2,
         -29520.8 / 1096.2 + 7.492 + 0.050 * 9999 / 1096.2},  // beta
    };
    for (const Side& s : sides) {
        EXPECT_NEAR(frostqfm(s.tk, s.pbar), s.qfm, 1e-12) << s.tk << " K " << s.pbar << " bar";
        EXPECT_NEAR(frostqif(s.tk, s.pbar), s.qif, 1e-12) << s.tk << " K " << s.pbar << " bar";
    }
    // At 1 bar the two QFM rows nearly meet (Frost's fit); at 10 kbar they do not,
    // so the row chosen shows.
    EXPECT_NEAR(frostqfm(846.1, 1), frostqfm(846.2, 1), 0.01);
    EXPECT_GT(frostqfm(1096.1, 10000) - frostqfm(1096.2, 10000), 0.2);
    // O'Neill's QFM takes the pressure term of the same row.
    EXPECT_NEAR(oneillqfm(1096.1, 10000) - oneill87(1096.1), 0.092 * 9999 / 1096.1, 1e-12);
    EXPECT_NEAR(oneillqfm(1096.2, 10000) - oneill87(1096.2), 0.110 * 9999 / 1096.2, 1e-12);
}

TEST(Buffers, MagnetiteHematiteRowsChangeAt573And682Celsius) {
    struct Side {
        double tk, worked;
    } sides[] = {
        {846.1, -25497.5 / 846.1 + 14.330}, {846.2, -26452.6 / 846.2 + 15.455},
        {955.1, -26452.6 / 955.1 + 15.455}, {955.2, -25700.6 / 955.2 + 14.558},
    };
    for (const Side& s : sides) EXPECT_NEAR(frostmh(s.tk, 1), s.worked, 1e-12) << s.tk << " K";
}

TEST(Buffers, LookUpByTheNameTypedInAnyCase) {
    struct Case {
        const char* typed;
        Buffer buffer;
        const char* display;
    } cases[] = {
        {"iw", Buffer::frostiw, "IW (Frost 1991)"},         {"IW", Buffer::frostiw, "IW (Frost 1991)"},
        {"frostQFM", Buffer::frostqfm, "QFM (Frost 1991)"}, {"frostnno", Buffer::frostnno, "NNO (Frost 1991)"},
        {"mh", Buffer::frostmh, "MH (Frost 1991)"},         {"Wm", Buffer::frostwm, "WM (Frost 1991)"},
        {"qif", Buffer::frostqif, "QIF (Frost 1991)"},      {"oneillqfm", Buffer::oneillqfm, "QFM (O'Neill 1987, \u03bcO2 polynomial)"},
    };
    for (const Case& c : cases) {
        const BufferInfo* b = findbuffer(c.typed);
        ASSERT_NE(b, nullptr) << c.typed;
        EXPECT_EQ(b->buffer, c.buffer) << c.typed;
        EXPECT_EQ(b->display, c.display) << c.typed;
    }
    for (const char* unknown : {"", "i", "iwx", "iw+0", "fqm"}) EXPECT_EQ(findbuffer(unknown), nullptr) << unknown;
}

TEST(Buffers, NamesLeaveTheModelsOwnBuffersAndTheOffsetSignAlone) {
    // "qfm", "nno" and "cco" stay the model's own; an offset follows the name
    // with its sign, so no name may hold one.
    for (const char* own : {"qfm", "nno", "cco", "QFM"}) EXPECT_EQ(findbuffer(own), nullptr) << own;
    std::set<std::string> seen;
    for (const BufferInfo& b : buffers()) {
        EXPECT_EQ(b.name.find_first_of("+-=. "), std::string_view::npos) << b.name;
        EXPECT_TRUE(seen.insert(std::string(b.name)).second) << b.name;
        EXPECT_EQ(&buffers()[static_cast<int>(b.buffer)], &b) << b.name;
    }
    EXPECT_EQ(seen.size(), 7u);
}

}  // namespace
