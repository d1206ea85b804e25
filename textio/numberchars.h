#pragma once
// Doubles as text, as std::to_chars writes them: with a number of decimals
// (fixed), of digits after the first (scientific), or in the shortest form
// that reads back to the same double. Where the standard library has no
// floating-point to_chars (libc++ 14, as WebAssembly's), the same bytes come
// from snprintf and strtod, by which the standard defines to_chars.
#include <charconv>

std::to_chars_result fixedchars(char* first, char* last, double x, int decimals);
std::to_chars_result scientificchars(char* first, char* last, double x, int digits);
std::to_chars_result shortestchars(char* first, char* last, double x);

// The snprintf forms, whatever the library has: for the test that holds them to to_chars.
namespace printfchars {
std::to_chars_result fixed(char* first, char* last, double x, int decimals);
std::to_chars_result scientific(char* first, char* last, double x, int digits);
std::to_chars_result shortest(char* first, char* last, double x);
}  // namespace printfchars
