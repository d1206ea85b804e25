#pragma once
// The layout of a composition file, read in one pass: a names line, then per
// record a title line and a number line (pressure, temperature, values); a
// title "*" ends the data.
#include <string>

#include "textio/linereader.h"

// Reads a title line, trimmed of separators. True when it is the end marker.
bool readtitle(LineReader& in, std::string& title);

// Reads the next white-space delimited token as a standard decimal number;
// `what` names it in the message of the InputError raised when it is missing
// or no such number.
double readnumber(LineReader& in, const std::string& what, const std::string& filename);
