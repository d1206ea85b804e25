#pragma once
// The batch command's options for carrying every record along a path of
// pressures and temperatures: the points listed (--path), a line of them
// (--path-from, --path-to, --steps) or a spreadsheet's pair of columns
// (--path-file, --path-sheet), and whether the melt's ratio or its offset
// from a buffer is held (--path-mode, with --target).
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "model/path.h"

struct PathOptions {
    std::string list, from, to, file, sheet, mode = "closed";
    int steps = 50;
};

void addpathoptions(CLI::App& app, PathOptions& options);

// The path asked for, nothing when none was; `target` is the run's --target.
// Raises a CLI::ValidationError for options that do not make a path, and what
// readpathfile raises for a file that does not give one.
std::optional<quorvex::PathSettings> pathsettings(const CLI::App& app, const PathOptions& options,
                                                  const std::optional<quorvex::Target>& target);
