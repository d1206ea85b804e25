#include "run/meltsource.h"

std::optional<quorvex::Melt> MeltSource::next() {
    std::optional<RecordValues> v = nextvalues();
    if (!v) return std::nullopt;
    quorvex::Melt melt = quorvex::makemelt(std::move(v->title), v->P, v->celsius, v->wt, std::move(v->origin));
    melt.deviations = v->deviations;
    return melt;
}

void MeltSource::warnto(WarningSink warn) {
    warn_ = warn ? std::move(warn) : [](const InputWarning&) {};
}
