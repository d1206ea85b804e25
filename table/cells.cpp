#include "table/cells.h"

#include <algorithm>
#include <string>

#include "textio/decimal.h"
#include "textio/textprims.h"

namespace {

std::string_view trimblanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<double> readnumber(std::string_view text, bool decimalcomma) {
    std::string number(text);
    if (decimalcomma) std::replace(number.begin(), number.end(), ',', '.');
    return parsedecimal(number);
}

bool isnotfound(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower.ends_with('.')) lower.pop_back();
    for (const char* mark : {"n.d", "nd", "bdl", "b.d.l", "-", "\u2013", "\u2014"})
        if (lower == mark) return true;
    return false;
}

}  // namespace

CellValue readcell(std::string_view text, bool decimalcomma) {
    text = trimblanks(text);
    if (text.empty() || isnotfound(text)) return {};
    if (text.front() == '<' && readnumber(trimblanks(text.substr(1)), decimalcomma)) return {};
    if (const auto value = readnumber(text, decimalcomma)) return {CellValue::Kind::number, *value};
    return {CellValue::Kind::text, 0};
}

std::string quotedcell(std::string_view text) { return "'" + showntext(text) + "'"; }
