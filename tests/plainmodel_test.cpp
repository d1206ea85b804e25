// The model's calcmodel, which computes at each speciation trial only what the
// residual needs, against the plain calculation that computes the whole state
// at every trial: the same bits in every member of the state, on many states;
// and calclogfo2, which computes log fO2 alone, the same bits of it.
#include "bench/plainmodel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "model/calcmodel.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Plausible values mostly; now and then one that is no number, infinite,
// negative zero, zero or negative, which must flow through both alike.
class StateMaker {
public:
    explicit StateMaker(unsigned seed) : random_(seed) {}

    ModelState next() {
        ModelState s;
        s.P = value(0, 40);
        s.T = value(900, 1800);
        for (int k = 1; k <= oxidecount; ++k) s.oxidewt[k] = value(0, k == SiO2 ? 75 : 15);
        s.feoin = s.oxidewt[FeO];
        s.fe2o3in = s.oxidewt[Fe2O3];
        s.feotot = value(0, 20);
        s.fe3ratio = value(0, 1);
        return s;
    }

private:
    double value(double lo, double hi) {
        static constexpr double odd[] = {nan, inf, -inf, -0.0, 0.0, -1.0, -1e-300, 1e300, 5e-324};
        if (std::uniform_int_distribution<int>(0, 39)(random_) == 0)
            return odd[std::uniform_int_distribution<std::size_t>(0, std::size(odd) - 1)(random_)];
        return std::uniform_real_distribution<double>(lo, hi)(random_);
    }
    std::mt19937_64 random_;
};

bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every double of the state that the calculation writes, and where it differs.
std::string difference(const ModelState& a, const ModelState& b) {
    const struct {
        const char* name;
        double x, y;
    } scalars[] = {{"RT", a.RT, b.RT},           {"totalwt", a.totalwt, b.totalwt}, {"logfo2", a.logfo2, b.logfo2},
                   {"qfm", a.qfm, b.qfm},        {"nno", a.nno, b.nno},             {"cco", a.cco, b.cco},
                   {"delqfm", a.delqfm, b.delqfm}, {"delnno", a.delnno, b.delnno},  {"delcco", a.delcco, b.delcco}};
    for (const auto& v : scalars)
        if (!samebits(v.x, v.y)) return v.name;
    const struct {
        const char* name;
        const realvec &x, &y;
    } vectors[] = {{"oxidewt", a.oxidewt, b.oxidewt}, {"catprop", a.catprop, b.catprop}, {"molpct", a.molpct, b.molpct},
                   {"xbulk", a.xbulk, b.xbulk},       {"X", a.X, b.X},                   {"aideal", a.aideal, b.aideal},
                   {"gamma", a.gamma, b.gamma}};
    for (const auto& v : vectors)
        for (int i = 1; i <= veclen; ++i)
            if (!samebits(v.x[i], v.y[i])) return std::string(v.name) + "[" + std::to_string(i) + "]";
    for (int i = 1; i <= endmembercount; ++i)
        for (int j = 1; j <= endmembercount; ++j)
            if (!samebits(a.W[i][j], b.W[i][j])) return "W[" + std::to_string(i) + "][" + std::to_string(j) + "]";
    return {};
}

TEST(Calcmodel, SameBitsAsThePlainCalculation) {
    StateMaker maker(20261214);
    for (int n = 0; n < QUORVEX_IDENTITY_STATES; ++n) {
        const ModelState start = maker.next();
        ModelState fast = start, plain = start;
        calcmodel(fast);
        plaincalcmodel(plain);
        const std::string where = difference(fast, plain);
        ASSERT_EQ(where, "") << "state " << n << " (P " << start.P << ", T " << start.T << ", ratio "
                             << start.fe3ratio << ") differs in " << where;
        ModelState alone = start;
        ASSERT_TRUE(samebits(calclogfo2(alone), plain.logfo2)) << "state " << n << ": log fO2 alone";
    }
}

}  // namespace
