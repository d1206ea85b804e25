#pragma once
// Doubles as text, as std::to_chars writes them: with a number of decimals
// (fixed), of digits after the first (scientific), or in the shortest form
// that reads back to the same double. Where the standard library has no
// floating-point to_chars (libc++ 14, as WebAssembly's), the same bytes come
// from fmt, which rounds exactly and finds the shortest digits that read
// back (Dragonbox) in integer arithmetic: the C library's printf and strtod
// work in long double, which WebAssembly does in software.
#include <charconv>

// The fmt forms, whatever the library has: for the test that holds them to to_chars.
namespace fmtchars {
std::to_chars_result fixed(char* first, char* last, double x, int decimals);
std::to_chars_result scientific(char* first, char* last, double x, int digits);
std::to_chars_result shortest(char* first, char* last, double x);
}  // namespace fmtchars

#if defined(__cpp_lib_to_chars)

inline std::to_chars_result fixedchars(char* first, char* last, double x, int decimals) {
    return std::to_chars(first, last, x, std::chars_format::fixed, decimals);
}
inline std::to_chars_result scientificchars(char* first, char* last, double x, int digits) {
    return std::to_chars(first, last, x, std::chars_format::scientific, digits);
}
inline std::to_chars_result shortestchars(char* first, char* last, double x) { return std::to_chars(first, last, x); }

#else

inline std::to_chars_result fixedchars(char* first, char* last, double x, int decimals) {
    return fmtchars::fixed(first, last, x, decimals);
}
inline std::to_chars_result scientificchars(char* first, char* last, double x, int digits) {
    return fmtchars::scientific(first, last, x, digits);
}
inline std::to_chars_result shortestchars(char* first, char* last, double x) {
    return fmtchars::shortest(first, last, x);
}

#endif
