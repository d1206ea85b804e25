#include "model/mixing.h"

#include <cstring>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/lanes.h"

namespace {


// Interaction energies (kJ) that do not depend on pressure.
struct FixedW {
    int i, j;
    double w;
};
constexpr FixedW fixedW[] = {
    {qL, woL, -10.3},   {qL, hmL, 20},      {qL, ekL, 0},       {qL, tiL, 24.6},    {qL, ctL, -14.6},
    {slL, foL, 2.2},    {slL, faL, 2.5},    {slL, jdL, 16.8},   {slL, hmL, -5},     {slL, ekL, 0},
    {slL, kjL, 7},      {slL, ctL, 4},      {woL, faL, 14},     {woL, jdL, -1.2},   {woL, hmL, 0},
    {woL, ekL, 0},      {woL, tiL, 18},     {woL, kjL, -1.1},   {woL, ctL, 9.5},    {foL, faL, 18},
    {foL, jdL, 1.5},    {foL, hmL, 0},      {foL, ekL, 0},      {foL, tiL, 7.5},    {foL, kjL, 3},
    {foL, ctL, -5.6},   {faL, hmL, -30},    {faL, ekL, 0},      {faL, tiL, 6.7},    {faL, kjL, 10},
    {faL, ctL, -6.5},   {jdL, hmL, 10},     {jdL, ekL, 0},      {jdL, kjL, -5.9},   {jdL, ctL, 7.6},
    {hmL, ekL, 0},      {hmL, tiL, 0},      {hmL, kjL, 10},     {hmL, ctL, 0},      {ekL, tiL, 0},
    {ekL, kjL, 0},      {ekL, ctL, 0},      {tiL, kjL, 9},      {tiL, ctL, 0},      {kjL, ctL, -5.6},
};

// Interaction energies a + b*P (kJ, P in kbar), evaluated in extended precision.
struct PressureW {
    int i, j;
    long double a, b;
};
constexpr PressureW pressureW[] = {
    {qL, slL, 9.5L, -0.1L},     {qL, foL, -26.5L, -3.12L},  {qL, faL, -12.0L, -0.55L},
    {qL, jdL, -15.1L, -0.13L},  {qL, kjL, -17.8L, -0.05L},  {qL, h2oL, 17.8L, -0.61L},
    {slL, woL, -26.5L, 0.85L},  {slL, tiL, 15.2L, -0.04L},  {slL, h2oL, 23.7L, -0.94L},
    {woL, foL, 25.5L, 0.11L},   {woL, h2oL, 40.3L, -0.86L}, {foL, h2oL, 9.4L, -1.58L},
    {faL, jdL, 7.5L, -0.05L},   {faL, h2oL, 9.2L, -1.58L},  {jdL, tiL, 16.5L, 0.14L},
    {jdL, h2oL, -8.3L, -0.06L}, {hmL, h2oL, 60.0L, -0.66L}, {ekL, h2oL, 45.0L, -0.66L},
    {tiL, h2oL, 30.0L, -0.6L},  {kjL, h2oL, -0.1L, 0.22L},  {ctL, h2oL, 17.3L, 0.05L},
};

static_assert(std::size(fixedW) + std::size(pressureW) == endmembercount * (endmembercount - 1) / 2,
              "every pair of end-members");

// phi[l]: the size-weighted fractions of the n end-members. True when all are finite.
bool sizeweighted(const realvec& alpha, const realvec& x, int n, realvec& phi) {
    double s = 0;
    for (int l = 1; l <= n; ++l) s += x[l] * alpha[l];
    bool finite = true;
    for (int l = 1; l <= n; ++l) {
        phi[l] = (x[l] * alpha[l]) / s;
        finite = finite && std::isfinite(phi[l]);
    }
    return finite;
}

}  // namespace

double rtlngamma(int k, const realmatrix& W, const realvec& alpha, const realvec& x, int n) {
    double s = 0;
    for (int l = 1; l <= n; ++l) s += x[l] * alpha[l];
    realvec phi;  // size-weighted fractions
    for (int l = 1; l <= n; ++l) phi[l] = (x[l] * alpha[l]) / s;
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        const double qi = i == k ? 1 - phi[i] : -phi[i];
        for (int j = i + 1; j <= n; ++j) {
            const double qj = j == k ? 1 - phi[j] : -phi[j];
            total -= ((((qi * qj) * W[i][j]) * 2) * alpha[k]) / (alpha[i] + alpha[j]);
        }
    }
    return total;
}

void rtlngammas(const realmatrix& W, const realvec& alpha, const realvec& x, int n, realvec& result) {
    realvec phi;
    const bool finite = sizeweighted(alpha, x, n, phi);
    // The distinct sizes: for every k outside a pair the term differs only by alpha[k].
    double sizes[veclen];
    int sizeclass[veclen + 1];
    int nsizes = 0;
    for (int k = 1; k <= n; ++k) {
        int c = 0;
        while (c < nsizes && sizes[c] != alpha[k]) ++c;
        if (c == nsizes) sizes[nsizes++] = alpha[k];
        sizeclass[k] = c;
    }
    for (int k = 1; k <= n; ++k) result[k] = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            // A zero energy adds a signed zero, which leaves every total as it is,
            // unless a fraction is no number and the term must carry it.
            if (finite && W[i][j] == 0) continue;
            const double d = alpha[i] + alpha[j];
            const lanes dd = {d, d};
            const double base = ((phi[i] * phi[j]) * W[i][j]) * 2;  // (-phi_i)(-phi_j) is exactly phi_i phi_j
            // Two divisions at a time, each lane with the bits of its own.
            double outside[veclen + 1];
            for (int c = 0; c < nsizes; c += 2) {
                const lanes q = lanes{base * sizes[c], base * sizes[c + 1 < nsizes ? c + 1 : c]} / dd;
                outside[c] = q[0];
                outside[c + 1] = q[1];
            }
            const lanes inpair = lanes{((((1 - phi[i]) * -phi[j]) * W[i][j]) * 2) * alpha[i],
                                       (((-phi[i] * (1 - phi[j])) * W[i][j]) * 2) * alpha[j]} /
                                 dd;
            for (int k = 1; k <= n; ++k) {
                double term;
                if (k == i)
                    term = inpair[0];
                else if (k == j)
                    term = inpair[1];
                else
                    term = outside[sizeclass[k]];
                result[k] -= term;
            }
        }
}

realvec endmembersizes(int n) {
    realvec size;
    for (int j = 1; j <= n; ++j) size[j] = 1.0;
    size[slL] = 1.2;
    size[woL] = 1.4;
    size[foL] = 2.4;
    size[jdL] = 1.2;
    return size;
}

void rtlngammasof(const realmatrix& W, const realvec& alpha, const realvec& x, int n, std::span<const int> members,
                  realvec& result) {
    realvec phi;
    const bool finite = sizeweighted(alpha, x, n, phi);
    for (int k : members) result[k] = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const double w = W[i][j];
            if (finite && w == 0) continue;
            const double d = alpha[i] + alpha[j];
            const double base = ((phi[i] * phi[j]) * w) * 2;
            // The numerator of end-member k's term: its own when the pair
            // holds it, else the pair's shared one scaled by its size.
            const auto numerator = [&](int k) {
                if (k == i) return ((((1 - phi[i]) * -phi[j]) * w) * 2) * alpha[k];
                if (k == j) return (((-phi[i] * (1 - phi[j])) * w) * 2) * alpha[k];
                return base * alpha[k];
            };
            // Two lanes at a time, each with the bits of its own.
            const lanes dd = {d, d};
            for (std::size_t m = 0; m < members.size(); m += 2) {
                const int k = members[m], l = members[m + 1 < members.size() ? m + 1 : m];
                const lanes q = lanes{numerator(k), numerator(l)} / dd;
                result[k] -= q[0];
                if (l != k) result[l] -= q[1];
            }
        }
}

void reactantrtlngammas(const realmatrix& W, const realvec& alpha, const realvec& x, int n, realvec& result) {
    constexpr int reactants[] = {qL, ctL, slL, woL};
    rtlngammasof(W, alpha, x, n, reactants, result);
}

void interactionenergies(realmatrix& W, double P, int n) {
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) W[i][j] = 0;
    for (const FixedW& e : fixedW) W[e.i][e.j] = e.w;
    for (const PressureW& e : pressureW) W[e.i][e.j] = static_cast<double>(e.a + e.b * P);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) W[j][i] = W[i][j];
}

const realvec meltsizes = endmembersizes(endmembercount);

namespace {

// 1 / (alpha_i + alpha_j) of every pair of the melt's sizes.
const realmatrix sizereciprocals = [] {
    realmatrix r;
    for (int i = 1; i <= endmembercount; ++i)
        for (int j = 1; j <= endmembercount; ++j) r[i][j] = 1 / (meltsizes[i] + meltsizes[j]);
    return r;
}();

constexpr int reactants[4] = {qL, ctL, slL, woL};

}  // namespace

const PressureTerms& pressureterms(double P, int n) {
    // Every ratio of a melt asks for the same pressure again: the last built
    // on this thread is kept, matched on P's exact bits.
    thread_local struct {
        bool built = false;
        std::uint64_t pressure = 0;
        int n = 0;
        PressureTerms terms;
    } last;
    std::uint64_t pressure;
    std::memcpy(&pressure, &P, sizeof pressure);  // the key is its bits
    if (last.built && last.pressure == pressure && last.n == n) return last.terms;
    PressureTerms& t = last.terms;
    t = PressureTerms{};
    interactionenergies(t.W, P, n);
    for (int l = 1; l <= n; ++l) {
        const double d = l == qL ? 0.25 : l == ctL ? 1 : l == slL || l == woL ? -1 : 0;
        t.ad[l] = meltsizes[l] * d;
        t.adp[l] = std::abs(t.ad[l]);
        t.dsum += t.ad[l];
        t.dpsum += t.adp[l];
    }
    for (int i = 1; i <= n; ++i) {
        double Bd = 0, Bdp = 0;
        for (int j = 1; j <= n; ++j) {
            const double B = 2 * t.W[i][j] * sizereciprocals[i][j];
            t.B[i][j] = B;
            t.Babs[i][j] = std::abs(B);
            Bd += B * t.ad[j];
            Bdp += std::abs(B) * t.adp[j];
        }
        t.Bd[i] = Bd;
        t.Bdp[i] = Bdp;
        t.dd += t.ad[i] * Bd;
        t.ddp += t.adp[i] * Bdp;
    }
    last.built = true;
    last.pressure = pressure;
    last.n = n;
    return t;
}

ReactantGammaEstimate::ReactantGammaEstimate(const PressureTerms& p, const realvec& b, int n) {
    // alpha b and its magnitudes; qL's with the 1 and f its proportion is
    // formed from (1 + f <= 2 f).
    double ab[endmembercount + 1], abp[endmembercount + 1];
    for (int l = 1; l <= n; ++l) {
        ab[l] = meltsizes[l] * b[l];
        abp[l] = meltsizes[l] * (std::abs(b[l]) + (l == qL ? 2 : 0));
        bsum_ += ab[l];
        bpsum_ += abp[l];
    }
    dsum_ = p.dsum;
    dpsum_ = p.dpsum;
    dd_ = p.dd;
    ddp_ = p.ddp;
    for (int i = 1; i <= n; ++i) {
        double Bb = 0, Bbp = 0;
        for (int j = 1; j <= n; ++j) {
            Bb += p.B[i][j] * ab[j];
            Bbp += p.Babs[i][j] * abp[j];
        }
        bb_ += ab[i] * Bb;
        bd_ += p.ad[i] * Bb;
        bbp_ += abp[i] * Bbp;
        bdp_ += p.adp[i] * Bbp;
        for (int r = 0; r < 4; ++r)
            if (reactants[r] == i) {
                Bb_[r] = Bb;
                Bd_[r] = p.Bd[i];
                Bbp_[r] = Bbp;
                Bdp_[r] = p.Bdp[i];
            }
    }
}

bool ReactantGammaEstimate::at(double x, double result[4], double spread[4]) const {
    const double f = 1 + 0.75 * x, total = f * bsum_ + x * dsum_;
    if (!std::isfinite(total) || total == 0) return false;
    const double quadratic = (f * f * bb_ + 2 * f * x * bd_ + x * x * dd_) / (total * total);
    const double quadraticp = (f * f * bbp_ + 2 * f * x * bdp_ + x * x * ddp_) / (total * total);
    // How far the fractions may be from the model's own, which sums total its way.
    const double amplify = 1 + (f * bpsum_ + x * dpsum_) / std::abs(total);
    for (int r = 0; r < 4; ++r) {
        const double alpha = meltsizes[reactants[r]];
        const double v = (f * Bb_[r] + x * Bd_[r]) / total, vp = (f * Bbp_[r] + x * Bdp_[r]) / std::abs(total);
        result[r] = -alpha * (quadratic / 2 - v);
        spread[r] = alpha * (quadraticp / 2 + vp) * amplify;
    }
    return std::isfinite(quadratic) && std::isfinite(quadraticp);
}

void meltgamma(ModelState& s, double P) {
    interactionenergies(s.W, P, s.emcount);
    gammafromw(s);
}

void gammafromw(ModelState& s) {
    const int n = s.emcount;
    const realvec size = endmembersizes(n);
    realvec rtlng;
    rtlngammas(s.W, size, s.X, n, rtlng);
    for (int k = 1; k <= endmembercount; ++k) s.gamma[k] = activitycoefficient(rtlng[k], s.RT);
}
