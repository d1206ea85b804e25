#pragma once
// Standard decimal numbers: an optional sign, digits with an optional decimal
// point, an optional exponent. '.' is the decimal point whatever the locale.
#include <optional>
#include <string>
#include <string_view>

// The nearest double to text, or nothing when text is not such a number as a
// whole or lies beyond the range of doubles.
std::optional<double> parsedecimal(std::string_view text);

// parsedecimal fed one byte at a time, in memory that does not grow with the
// text: of the digits only those that can decide the nearest double are kept,
// with a mark for any nonzero digit after them, and the exponent is counted.
class DecimalReader {
public:
    void add(char c);
    // parsedecimal of all the bytes added.
    std::optional<double> value() const;

private:
    enum class State { start, sign, integer, fraction, expstart, expsign, exponent, invalid };
    State state_ = State::start;
    bool negative_ = false;
    bool anydigit_ = false;     // a digit before the exponent
    std::string kept_;          // significant digits, the first keptdigits of them
    bool sticky_ = false;       // a nonzero significant digit after kept_
    long long intdigits_ = 0;   // significant digits before the point
    long long fraczeros_ = 0;   // zeros after the point before the first significant digit
    bool expnegative_ = false;
    long long exponent_ = 0;    // saturated, see decimal.cpp
};
