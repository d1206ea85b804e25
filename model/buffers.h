#pragma once
// Solid oxygen buffers with their published parametrisations, beside the
// model's own QFM, NNO and CCO (which keep their names and values). T in K and
// P in bar, as the publications give them; log10 fO2 with fO2 in bar.
#include <span>
#include <string>
#include <string_view>

namespace quorvex {

// Frost (1991), Table 1: log fO2 = A/T + B + C (P - 1)/T.
double frostqfm(double tk, double pbar);  // alpha quartz below quartztransition, beta quartz from it
double frostnno(double tk, double pbar);
double frostiw(double tk, double pbar);
double frostmh(double tk, double pbar);   // three rows, changing at 573 and 682 °C
double frostwm(double tk, double pbar);
double frostqif(double tk, double pbar);  // alpha and beta quartz, as frostqfm

// The alpha-beta quartz transition (K) at pbar, as Frost (1991) gives it under
// Table 1: T(°C) = 573 + 0.025 P(bar).
double quartztransition(double pbar);

// O'Neill (1987): the 1 bar QFM from the full polynomial of mu O2 (not the
// linear 8.58 - 25050/T often given that name: 0.036 apart at 900 K, 0.10 at 1700 K),
// with the pressure term of Frost's QFM row for the quartz stable at tk and pbar.
double oneillqfm(double tk, double pbar);

enum class Buffer { frostqfm, frostnno, frostiw, frostmh, frostwm, frostqif, oneillqfm };

struct BufferInfo {
    Buffer buffer;
    std::string_view name;     // as typed after --target, before the offset: "iw" in "iw-2"
    std::string_view display;  // for the window, the CSV header and the README: "IW (Frost 1991)"
    double (*logfo2)(double tk, double pbar);
};

// Every buffer above, in the order of the enum.
std::span<const BufferInfo> buffers();

// The buffer typed as `name`, in any case; nullptr when there is none. The
// model's own "qfm", "nno" and "cco" are not among them.
const BufferInfo* findbuffer(std::string_view name);

double bufferlogfo2(Buffer buffer, double tk, double pbar);

// The name in capitals, as answers and spreadsheet headers show it: "IW", "FROSTQFM".
std::string bufferlabel(Buffer buffer);

}  // namespace quorvex
