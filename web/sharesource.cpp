#include "web/sharesource.h"

ShareSource::ShareSource(MeltSource& all, long first, long end, WarningSink warn)
    : MeltSource(std::move(warn)), all_(all), first_(first), end_(end), passing_(first == 0) {}

std::optional<RecordValues> ShareSource::nextvalues() {
    passing_ = false;
    for (; read_ < first_; ++read_)
        if (!all_.nextvalues()) return std::nullopt;
    if (end_ >= 0 && read_ >= end_) return std::nullopt;
    // The warnings of the rows since the record before belong to this one's share.
    passing_ = true;
    std::optional<RecordValues> v = all_.nextvalues();
    if (v) ++read_;
    return v;
}

void ShareSource::heard(const InputWarning& w) const {
    if (passing_) warn_(w);
}
