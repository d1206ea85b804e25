#pragma once
#include <string>

// The folder of the running executable, ending in '/'. Read from
// /proc/self/exe so that it does not depend on how the program was started;
// `argv0` is the fallback where that link cannot be read.
std::string programdir(const char* argv0);
