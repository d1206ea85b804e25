#pragma once
// Report fields, each right-justified in a width w and never cut:
// text:w, integer:w, real:w:d (fixed point, '.' whatever the locale, a '-'
// whenever the sign bit is set, -0 included, "Nan", "+Inf" and "-Inf" for
// values that are no numbers).
#include <string>
#include <string_view>

std::string fieldtext(std::string_view text, int w);
std::string fieldreal(double x, int w, int d);
std::string fieldreal(long double x, int w, int d);
// real:w:d where it leaves a blank before it in w; else in scientific
// notation with as many digits as do ("  -1.2e+308"): for tables of values
// without a bound, whose columns must stay apart. Never cut below w = 8.
std::string fieldbounded(double x, int w, int d);
// A temperature as a whole number, halfway values going to the even integer.
std::string fieldrounded(double x, int w);
