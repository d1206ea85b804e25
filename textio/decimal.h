#pragma once
// Standard decimal numbers: an optional sign, digits with an optional decimal
// point, an optional exponent. '.' is the decimal point whatever the locale.
#include <optional>
#include <string_view>

// The nearest double to text, or nothing when text is not such a number as a
// whole or lies beyond the range of doubles.
std::optional<double> parsedecimal(std::string_view text);
