#include "run/meltsource.h"

#include "model/crosschecks.h"

quorvex::Melt meltof(RecordValues v) {
    quorvex::Melt melt =
        quorvex::makemelt(std::move(v.title), v.P, v.celsius, v.wt, std::move(v.origin), v.minorwt);
    melt.deviations = v.deviations;
    melt.measuredlogfo2 = v.measuredfrom ? v.measured + quorvex::bufferlogfo2(*v.measuredfrom, melt) : v.measured;
    return melt;
}

std::optional<quorvex::Melt> MeltSource::next() {
    std::optional<RecordValues> v = nextvalues();
    if (!v) return std::nullopt;
    return meltof(std::move(*v));
}

void MeltSource::warnto(WarningSink warn) {
    warn_ = warn ? std::move(warn) : [](const InputWarning&) {};
}
