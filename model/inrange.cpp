#include "model/inrange.h"

#include "model/turncheck.h"

namespace quorvex {

bool inrange(const Melt& melt, const RecordResults& results) {
    if (melt.minorwt[P2O5] > inrangeP2O5 || melt.oxidewt[TiO2] > inrangeTiO2) return false;
    for (int j = 1; j <= endmembercount; ++j)
        if (results.own.xbulk[j] < 0) return false;
    return curveturns(melt, results.table).empty();
}

}  // namespace quorvex
