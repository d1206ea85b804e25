#include "model/buffers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace quorvex {

namespace {

// One row of Frost (1991), Table 1.
struct FrostRow {
    double A, B, C;
};

double frost(const FrostRow& row, double tk, double pbar) { return row.A / tk + row.B + row.C * (pbar - 1) / tk; }

// Frost (1991), Table 1: the quartz-bearing buffers have an alpha- and a
// beta-quartz row.
constexpr FrostRow qfmalpha{-26455.3, 10.344, 0.092};
constexpr FrostRow qfmbeta{-25096.3, 8.735, 0.110};
constexpr FrostRow qifalpha{-29435.7, 7.391, 0.044};
constexpr FrostRow qifbeta{-29520.8, 7.492, 0.050};
constexpr FrostRow nno{-24930, 9.36, 0.046};
constexpr FrostRow iw{-27489, 6.702, 0.055};
constexpr FrostRow wm{-32807, 13.012, 0.083};
// MH: one row each for 300-573, 573-682 and 682-1100 °C.
constexpr FrostRow mhlow{-25497.5, 14.330, 0.019};
constexpr FrostRow mhmid{-26452.6, 15.455, 0.019};
constexpr FrostRow mhhigh{-25700.6, 14.558, 0.019};

constexpr double kelvin = 273.15;

const FrostRow& qfmrow(double tk, double pbar) { return tk < quartztransition(pbar) ? qfmalpha : qfmbeta; }

// O'Neill (1987): mu O2 of 3 Fe2SiO4 + O2 = 2 Fe3O4 + 3 SiO2 at 1 bar in
// J/mol, fitted for 900-1420 K.
double oneillmuo2(double tk) {
    return -587474 + 1584.427 * tk - 203.3164 * tk * std::log(tk) + 0.092710 * tk * tk;
}

constexpr double gasconstant = 8.314462618;  // J/(mol K)

constexpr BufferInfo table[] = {
    {Buffer::frostqfm, "frostqfm", "QFM (Frost 1991)", frostqfm},
    {Buffer::frostnno, "frostnno", "NNO (Frost 1991)", frostnno},
    {Buffer::frostiw, "iw", "IW (Frost 1991)", frostiw},
    {Buffer::frostmh, "mh", "MH (Frost 1991)", frostmh},
    {Buffer::frostwm, "wm", "WM (Frost 1991)", frostwm},
    {Buffer::frostqif, "qif", "QIF (Frost 1991)", frostqif},
    {Buffer::oneillqfm, "oneillqfm", "QFM (O'Neill 1987, \u03bcO2 polynomial)", oneillqfm},
};

bool samenocase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

double quartztransition(double pbar) { return 573 + 0.025 * pbar + kelvin; }

double frostqfm(double tk, double pbar) { return frost(qfmrow(tk, pbar), tk, pbar); }

double frostqif(double tk, double pbar) {
    return frost(tk < quartztransition(pbar) ? qifalpha : qifbeta, tk, pbar);
}

double frostnno(double tk, double pbar) { return frost(nno, tk, pbar); }

double frostiw(double tk, double pbar) { return frost(iw, tk, pbar); }

double frostwm(double tk, double pbar) { return frost(wm, tk, pbar); }

double frostmh(double tk, double pbar) {
    const FrostRow& row = tk < 573 + kelvin ? mhlow : tk < 682 + kelvin ? mhmid : mhhigh;
    return frost(row, tk, pbar);
}

double oneillqfm(double tk, double pbar) {
    const double pressureterm = qfmrow(tk, pbar).C * (pbar - 1) / tk;
    return oneillmuo2(tk) / (gasconstant * tk * std::log(10.0)) + pressureterm;
}

std::span<const BufferInfo> buffers() { return table; }

const BufferInfo* findbuffer(std::string_view name) {
    for (const BufferInfo& b : table)
        if (samenocase(b.name, name)) return &b;
    return nullptr;
}

double bufferlogfo2(Buffer buffer, double tk, double pbar) {
    return table[static_cast<int>(buffer)].logfo2(tk, pbar);
}

std::string bufferlabel(Buffer buffer) {
    std::string label;
    for (const BufferInfo& b : buffers())
        if (b.buffer == buffer) label = b.name;
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return label;
}

}  // namespace quorvex
