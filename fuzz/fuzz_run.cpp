// libFuzzer entry: every input is a composition file.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzrun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzrun(data, size);
    return 0;
}
