#include "textio/textprims.h"

#include <string_view>

#include "textio/errors.h"

bool isseparator(char c) { return c == '\t' || c == ' ' || c == ','; }

void trimleft(std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && isseparator(text[n])) ++n;
    text.erase(0, n);
}

void trimright(std::string& text) {
    std::size_t n = text.size();
    while (n > 0 && isseparator(text[n - 1])) --n;
    text.resize(n);
}

void trimseps(std::string& text) {
    trimleft(text);
    trimright(text);
}

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isseparator(s.front())) s.remove_prefix(1);
    while (!s.empty() && isseparator(s.back())) s.remove_suffix(1);
    return s;
}

std::size_t firstsepin(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (isseparator(s[i])) return i + 1;
    return 0;
}

}  // namespace

std::size_t firstsep(const std::string& text) { return firstsepin(text); }

void splitline(const std::string& line, stringvec& fields, int& count) {
    // Views instead of repeated erasing keep very long lines linear.
    std::string_view s = trimmed(line);
    count = 0;
    if (s.empty()) return;
    while (true) {
        ++count;
        const std::size_t p = firstsepin(s);
        if (p == 0) {
            fields[count] = std::string(s);
            return;
        }
        fields[count] = std::string(trimmed(s.substr(0, p - 1)));
        s = trimmed(s.substr(p));
        if (count == veclen) return;  // the rest of an overlong line is dropped
    }
}

double getreal(std::string field, bool& notnumeric) {
    trimseps(field);
    notnumeric = false;
    for (char c : field)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) notnumeric = true;

    const bool negative = !field.empty() && field[0] == '-';
    std::size_t j = negative ? 1 : 0;
    double value = 0.0;
    int decimals = -1;
    for (; j < field.size(); ++j) {
        const char c = field[j];
        if (!((c >= '0' && c <= '9') || c == '.')) break;
        if (decimals >= 0) ++decimals;
        if (c == '.') decimals = 0;
        if (c != '.') value = (static_cast<unsigned char>(c) + value * 10) - 48;
    }
    for (int k = 0; k < decimals; ++k) value = value / 10;
    if (negative) value = -value;
    return value;
}

int findname(std::string& name, stringvec& table) {
    trimseps(name);
    for (int i = 1;; ++i) {
        trimseps(table[i]);
        if (name == table[i] || i == veclen) return i;
    }
}

void readnames(LineReader& in, stringvec& names, int& count) { splitline(in.readline(), names, count); }

void readreals(LineReader& in, realvec& values, int& count) {
    stringvec fields;
    splitline(in.readline(), fields, count);
    int bad = 0;
    for (int i = 1; i <= count; ++i) {
        bool notnumeric = false;
        values[i] = getreal(fields[i], notnumeric);
        if (notnumeric) bad = i;
    }
    if (bad > 0) errorexit("readreals", "real number expected, got " + fields[bad]);
}

void errorexit(const std::string& routine, const std::string& message) { throw ErrorExit(routine, message); }
