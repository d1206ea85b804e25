#pragma once
// One worker's share of a run: the records first to end-1 (from 0) of a
// source, with their warnings alone. The records before are read, not
// evaluated, so that each keeps its place, its origin and its draws' seeds;
// the last share reads on to the end, for what follows the last record.
#include <cstdint>
#include <optional>

#include "run/meltsource.h"

class ShareSource : public MeltSource {
public:
    // `all` must send its warnings to heard(). end < 0: the last share.
    ShareSource(MeltSource& all, long first, long end, WarningSink warn);

    std::optional<RecordValues> nextvalues() override;
    std::uint64_t bytesread() const override { return all_.bytesread(); }

    // Where the whole source's warnings go: passed on within the share.
    void heard(const InputWarning& w) const;

private:
    MeltSource& all_;
    long first_, end_;
    long read_ = 0;  // records read of the whole source
    bool passing_;
};
