#include "textio/textprims.h"

#include <cmath>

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

// Splits bytes at runs of separators, ignoring separators at either end:
// nextbyte() gives the bytes until eof, onbyte(i, c) gets the bytes of field i
// (1..veclen); fields after the last are read and dropped. Returns the number
// of fields. A line need not be held to be split.
template <class NextByte, class OnByte>
int splitfields(NextByte nextbyte, OnByte onbyte) {
    int count = 0;
    bool infield = false;
    for (int c = nextbyte(); c != LineReader::eof; c = nextbyte()) {
        const char ch = static_cast<char>(c);
        if (isseparator(ch)) {
            infield = false;
            continue;
        }
        if (!infield) {
            if (count == veclen) continue;
            ++count;
            infield = true;
        }
        onbyte(count, ch);
    }
    return count;
}

// The rest of the current line, split.
template <class OnByte>
int streamfields(LineReader& in, OnByte onbyte) {
    return splitfields([&in] { return in.linebyte(); }, onbyte);
}

}  // namespace

std::size_t firstsep(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (isseparator(text[i])) return i + 1;
    return 0;
}

void splitline(const std::string& line, stringvec& fields, int& count) {
    stringvec split;
    std::size_t next = 0;
    count = splitfields(
        [&] { return next < line.size() ? static_cast<unsigned char>(line[next++]) : LineReader::eof; },
        [&](int i, char c) { split[i].push_back(c); });
    for (int i = 1; i <= count; ++i) fields[i] = std::move(split[i]);
}

void TolerantReal::add(char c) {
    const bool digit = c >= '0' && c <= '9';
    if (!(digit || c == '-' || c == '.')) notnumeric_ = true;
    const bool first = !started_;
    started_ = true;
    if (first && c == '-') {
        negative_ = true;
        return;
    }
    if (stopped_) return;
    if (!(digit || c == '.')) {
        stopped_ = true;
        return;
    }
    if (decimals_ >= 0) ++decimals_;
    if (c == '.') decimals_ = 0;
    if (c != '.') value_ = (static_cast<unsigned char>(c) + value_ * 10) - 48;
}

double TolerantReal::value() const {
    double value = value_;
    // Once zero or infinite, further divisions change nothing.
    for (long long k = 0; k < decimals_ && value != 0 && !std::isinf(value); ++k) value = value / 10;
    return negative_ ? -value : value;
}

double getreal(std::string field, bool& notnumeric) {
    trimseps(field);
    TolerantReal real;
    for (char c : field) real.add(c);
    notnumeric = real.notnumeric();
    return real.value();
}

void FieldText::add(char c) {
    if (head_.size() < keep_)
        head_.push_back(c);
    else
        cut_ = true;
}

int findname(std::string& name, stringvec& table) {
    trimseps(name);
    for (int i = 1;; ++i) {
        trimseps(table[i]);
        if (name == table[i] || i == veclen) return i;
    }
}

void readnames(LineReader& in, stringvec& names, int& count) {
    Vec40<FieldText> texts;
    count = streamfields(in, [&](int i, char c) { texts[i].add(c); });
    for (int i = 1; i <= count; ++i) names[i] = texts[i].text();
}

void readreals(LineReader& in, realvec& values, int& count) {
    Vec40<TolerantReal> reals;
    Vec40<FieldText> texts;
    count = streamfields(in, [&](int i, char c) {
        reals[i].add(c);
        texts[i].add(c);
    });
    int bad = 0;
    for (int i = 1; i <= count; ++i) {
        values[i] = reals[i].value();
        if (reals[i].notnumeric()) bad = i;
    }
    if (bad > 0) errorexit("readreals", "real number expected, got " + visiblebytes(texts[bad].text()), bad);
}

std::string visiblebytes(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127)
            shown += {'\\', 'x', hex[u >> 4], hex[u & 15]};
        else
            shown += c;
    }
    return shown;
}

std::string showntext(std::string_view text) {
    FieldText kept;
    for (std::size_t i = 0; i <= FieldText::keptlength && i < text.size(); ++i) kept.add(text[i]);
    return visiblebytes(kept.text());
}

void errorexit(const std::string& routine, const std::string& message, int field) {
    throw FieldError(routine, message, field);
}
