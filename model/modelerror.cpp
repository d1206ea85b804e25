#include "model/modelerror.h"

namespace quorvex {

// In comparednames() order: V2018, KC1991, B2018, ON2018.
PerModel validationsd(ValidationSet set) {
    switch (set) {
        case ValidationSet::whole: return {0.597, 0.548, 0.379, 0.556};
        case ValidationSet::inrange: return {0.532, 0.508, 0.400, 0.571};
    }
    return {};
}

}  // namespace quorvex
