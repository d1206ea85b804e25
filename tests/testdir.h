#pragma once
// A folder of the running test's own: ctest runs tests side by side, and a
// folder shared between them would be emptied under another test's feet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

inline std::filesystem::path owntestdir() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::path(testing::TempDir()) /
           ("quorvex_" + std::string(test->test_suite_name()) + "_" + test->name());
}
