#include "table/compositionwriter.h"

void writecomposition(std::ostream& out, const std::vector<TableRecord>& records) {
    CompositionWriter writer(out);
    for (const TableRecord& r : records) writer.write(r.title, r.P.value(), r.T.value(), r.oxidewt);
    writer.finish();
}
