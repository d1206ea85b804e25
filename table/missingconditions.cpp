#include "table/missingconditions.h"

MissingConditions missingconditions(const HeaderMap& map) {
    const bool totaliron = map.find(Quantity::feototal) >= 0 || map.find(Quantity::fe2o3total) >= 0;
    return {map.find(Quantity::pressure) < 0, map.find(Quantity::temperature) < 0,
            totaliron && map.find(Quantity::ferricratio) < 0};
}
