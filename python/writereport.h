#pragma once
// The fixed-layout report of the melts of a frame.
#include <string>

#include "meltcolumns.h"

// Writes the header and every melt's block and table to `path`, replacing any
// file of that name: the same bytes as the batch command's report of the same
// melts. Raises a FileError when the file cannot be created or written.
void writereport(const pybind11::tuple& frame, const std::string& path, int jobs);
