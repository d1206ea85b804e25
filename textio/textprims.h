#pragma once
// Text primitives for composition files: separators are tab, blank and comma,
// numbers are plain decimals read by a tolerant parser, names are compared
// byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

#include "textio/linereader.h"
#include "common/onebased.h"

bool isseparator(char c);

void trimleft(std::string& text);
void trimright(std::string& text);
void trimseps(std::string& text);

// Position (from 1) of the first separator in text, 0 when it holds none.
std::size_t firstsep(const std::string& text);

// Splits line at runs of separators into fields[1..count]. Entries above count
// keep what they held. Only the first 40 fields are kept.
void splitline(const std::string& line, stringvec& fields, int& count);

// Tolerant decimal parser: digits, '.' and a leading '-', stopping at the first
// other character; notnumeric tells whether the field held anything else.
double getreal(std::string field, bool& notnumeric);

// getreal fed one byte at a time, with the same result, so that a field of any
// length need not be held.
class TolerantReal {
public:
    void add(char c);
    double value() const;
    bool notnumeric() const { return notnumeric_; }

private:
    bool started_ = false, negative_ = false, stopped_ = false, notnumeric_ = false;
    double value_ = 0;
    long long decimals_ = -1;
};

// A field's text as it is kept for lookups and messages: whole up to `keep`
// bytes (keptlength unless told), otherwise those bytes followed by "...".
class FieldText {
public:
    static constexpr std::size_t keptlength = 256;
    FieldText() = default;
    explicit FieldText(std::size_t keep) : keep_(keep) {}
    void add(char c);
    std::string text() const { return cut_ ? head_ + "..." : head_; }

private:
    std::size_t keep_ = keptlength;
    std::string head_;
    bool cut_ = false;
};

// Position of name in table (1..40), 40 when absent. Trims name and every
// visited table entry in place.
int findname(std::string& name, stringvec& table);

// readnames and readreals split the line as splitline does without holding it,
// so a line's length costs no memory.

// Reads the names line into names[1..count], each as FieldText keeps it.
void readnames(LineReader& in, stringvec& names, int& count);

// Reads one line of numbers into values[1..count]; entries above count are
// left untouched. A field that is not numeric ends in errorexit, quoting the
// field as FieldText keeps it.
void readreals(LineReader& in, realvec& values, int& count);

// Text quoted in a message with its control bytes as \xHH: a NUL would end the
// message's C string early, and others would act on a terminal.
std::string visiblebytes(const std::string& text);

// A text of any length as a message or a terminal shows it: its first bytes as
// FieldText keeps them, through visiblebytes.
std::string showntext(std::string_view text);

// A fatal input error in field `field` of a line: raises a FieldError carrying
// the routine, the message and the field's place.
[[noreturn]] void errorexit(const std::string& routine, const std::string& message, int field);
