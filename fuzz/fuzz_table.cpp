// libFuzzer entry: every input is a spreadsheet, CSV or xlsx.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzztable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzztable(data, size);
    return 0;
}
