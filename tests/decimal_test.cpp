// Standard decimal numbers read a byte at a time give what the whole text gives.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "textio/decimal.h"

namespace {

std::optional<double> streamed(const std::string& text) {
    DecimalReader reader;
    for (char c : text) reader.add(c);
    return reader.value();
}

TEST(DecimalReader, AgreesWithTheWholeText) {
    const std::string zeros(1000, '0');
    // 2^53 + 1 lies halfway between two doubles: ties go to the even one, and a
    // nonzero digit however far after it tips the rounding up.
    const std::string halfway = "9007199254740993.";
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"5", 5}, {"-5", -5}, {"+1.5e1", 15}, {"1.2E3", 1200}, {".5", 0.5}, {"5.", 5}, {"0e0", 0},
        {"1e-400", 0}, {"1e999", std::nullopt}, {"4.9e-324", 4.9e-324}, {"0.1", 0.1}, {"123.456e-2", 1.23456},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"e5", std::nullopt},
        {".e5", std::nullopt}, {"5e", std::nullopt}, {"5e+", std::nullopt}, {"1.2.3", std::nullopt},
        {"--5", std::nullopt}, {"5-", std::nullopt}, {"0x10", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"5e5.5", std::nullopt}, {"1,5", std::nullopt}, {"+-5", std::nullopt},
        {zeros + "5", 5}, {"5." + zeros, 5}, {"-" + zeros + "." + zeros, -0.0},
        {halfway + zeros, 9007199254740992.0}, {halfway + zeros + "1", 9007199254740994.0},
        {"0." + zeros + "1e1005", 10000}, {"1" + zeros + "e-1000", 1}, {"1" + zeros, std::nullopt},
        {"0." + zeros + "1", 0}, {"1" + zeros + zeros + "e-1990", 1e10}, {"1e" + zeros + "1", 10},
        {"1e-" + zeros + "400", 0}, {zeros + "1e+00000000000000000000400", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string shown = c.text.size() > 40 ? c.text.substr(0, 40) + "..." : c.text;
        const std::optional<double> whole = parsedecimal(c.text);
        EXPECT_EQ(whole, c.value) << shown;
        EXPECT_EQ(streamed(c.text), whole) << shown;
        if (whole && *whole == 0) {
            EXPECT_EQ(std::signbit(*streamed(c.text)), std::signbit(*whole)) << shown;
        }
    }
}

}  // namespace
