#pragma once
// The cells of a number column: a number, a mark for an amount not found, or
// other text.
#include <string>
#include <string_view>

struct CellValue {
    enum class Kind { number, missing, text };
    Kind kind = Kind::missing;
    double value = 0;  // the nearest double, for a number
};

// Reads a cell, ignoring blanks and tabs around it. Missing are the empty cell
// and the marks of an amount below detection or not determined: n.d., nd, bdl,
// b.d.l. (any case, final dot optional), a dash (-, en or em dash) and a
// detection limit such as <0.01. A number is a standard decimal with optional
// exponent; with decimalcomma a ',' stands for the decimal point.
CellValue readcell(std::string_view text, bool decimalcomma);

// A cell's or header's text quoted in a message: 'n.a.', shown as showntext
// shows it, so that neither a control byte nor a cell's length reaches the
// message.
std::string quotedcell(std::string_view text);
