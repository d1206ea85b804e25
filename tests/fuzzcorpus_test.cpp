// The fuzz corpus replayed as the fuzz target runs it: every input either
// gives a whole report or ends in a RunError. Under the sanitizer build this
// is where a memory or undefined-behaviour fault among them shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzzrun.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzCorpus, EveryInputEndsInAReportOrARunError) {
    const fs::path corpus = fs::path(QUORVEX_SOURCE_DIR) / "fuzz" / "corpus";
    int inputs = 0, reports = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        reports += fuzzrun(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
    EXPECT_GT(reports, 0) << "the examples at least give reports";
}

}  // namespace
