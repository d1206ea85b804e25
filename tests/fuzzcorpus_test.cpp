// The fuzz corpora replayed as the fuzz targets run them: every composition
// file either gives a whole report or ends in a RunError, every typed text
// passes the text checks, every spreadsheet gives records or ends in a
// RunError with every message showable. Under the sanitizer build this is where a memory or
// undefined-behaviour fault among them shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/fuzzrun.h"
#include "fuzz/fuzztable.h"
#include "fuzz/fuzztext.h"

namespace {

namespace fs = std::filesystem;

// Runs `driver` on every input of fuzz/<folder>; how many inputs it was true for, and how many there were.
std::pair<int, int> replay(const char* folder, bool (*driver)(const std::uint8_t*, std::size_t)) {
    int inputs = 0, passed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QUORVEX_SOURCE_DIR) / "fuzz" / folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        passed += driver(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    return {passed, inputs};
}

TEST(FuzzCorpus, EveryInputEndsInAReportOrARunError) {
    const auto [reports, inputs] = replay("corpus", fuzzrun);
    EXPECT_GT(inputs, 0);
    EXPECT_GT(reports, 0) << "the examples at least give reports";
}

TEST(FuzzCorpus, EveryTypedTextPassesTheTextChecks) {
    const auto [targets, inputs] = replay("corpus-text", fuzztext);
    EXPECT_GT(inputs, 0);
    EXPECT_GT(targets, 0) << "the seeds at least hold targets";
}

TEST(FuzzCorpus, EverySpreadsheetGivesRecordsOrARunError) {
    const auto [read, inputs] = replay("corpus-table", fuzztable);
    EXPECT_GT(inputs, 0);
    EXPECT_GT(read, 0) << "the seeds at least give records";
}

}  // namespace
