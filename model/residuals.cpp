#include "model/residuals.h"

#include "model/crosschecks.h"

namespace quorvex {

std::array<std::string_view, comparedmodels> comparednames() {
    std::array<std::string_view, comparedmodels> names{"V2018"};
    const std::span<const EmpiricalModel> models = empiricalmodels();
    for (std::size_t i = 0; i < models.size(); ++i) names[i + 1] = models[i].name;
    return names;
}

PerModel residuals(const Melt& melt, double logfo2) {
    PerModel r;
    r.fill(NAN);
    if (std::isnan(melt.measuredlogfo2) || ferricfree(melt)) return r;
    r[0] = logfo2 - melt.measuredlogfo2;
    const std::span<const EmpiricalModel> models = empiricalmodels();
    for (std::size_t i = 0; i < models.size(); ++i) r[i + 1] = models[i].logfo2(melt, melt.ownratio) - melt.measuredlogfo2;
    return r;
}

void ResidualTally::add(double residual) {
    if (!std::isfinite(residual)) return;
    ++n_;
    const double delta = residual - mean_;
    mean_ += delta / static_cast<double>(n_);
    m2_ += delta * (residual - mean_);
    squares_ += residual * residual;
}

ResidualStats ResidualTally::stats() const {
    ResidualStats s;
    s.n = n_;
    if (n_ == 0) return s;
    s.mean = mean_;
    s.rmse = std::sqrt(squares_ / static_cast<double>(n_));
    if (n_ > 1) s.sd = std::sqrt(m2_ / static_cast<double>(n_ - 1));
    return s;
}

void ResidualTallies::add(const PerModel& residuals) {
    for (std::size_t i = 0; i < residuals.size(); ++i) tallies_[i].add(residuals[i]);
}

std::array<ResidualStats, comparedmodels> ResidualTallies::stats() const {
    std::array<ResidualStats, comparedmodels> s;
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = tallies_[i].stats();
    return s;
}

}  // namespace quorvex
