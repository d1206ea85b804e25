#include "batch/pathoptions.h"

#include "run/pathtext.h"

using quorvex::PathMode;
using quorvex::PathPoint;
using quorvex::PathSettings;

namespace {

PathPoint pointof(const std::string& option, const std::string& text) {
    const std::optional<PathPoint> point = parsepathpoint(text);
    if (!point) throw CLI::ValidationError(option, notapath(text));
    return *point;
}

}  // namespace

void addpathoptions(CLI::App& app, PathOptions& options) {
    app.add_option("--path", options.list,
                   "Carry every record along these points, P:T in kbar:°C separated by commas "
                   "(10:1300,5:1250,0.001:1200), into <report name>_path.csv.")
        ->type_name("POINTS");
    app.add_option("--path-from", options.from, "The first point of a path evenly spaced to --path-to (kbar:°C).")
        ->type_name("P:T");
    app.add_option("--path-to", options.to, "The last point of that path (kbar:°C).")->type_name("P:T");
    app.add_option("--steps", options.steps, "Points of that path, both ends included (default 50).")
        ->type_name("N")
        ->check(CLI::Range(2, 100000));
    app.add_option("--path-file", options.file,
                   "Take the path's points from a spreadsheet's pressure and temperature columns (P_kbar or "
                   "P (MPa), T_C or T (K)), a row per point.")
        ->type_name("FILE");
    app.add_option("--path-sheet", options.sheet, "The worksheet of --path-file to read (default: the first).")
        ->type_name("NAME");
    app.add_option("--path-mode", options.mode,
                   "closed: the melt's Fe3+/FeTot held as analysed, its log fO2 along the path (default); "
                   "buffered: its offset held at --target, every Fe3+/FeTot that meets it along the path.")
        ->type_name("MODE")
        ->check(CLI::IsMember({"closed", "buffered"}));
}

std::optional<PathSettings> pathsettings(const CLI::App& app, const PathOptions& options,
                                         const std::optional<quorvex::Target>& target) {
    const bool list = app.count("--path") > 0, line = app.count("--path-from") + app.count("--path-to") > 0,
               file = app.count("--path-file") > 0;
    if (list + line + file == 0) {
        for (const char* name : {"--steps", "--path-sheet", "--path-mode"})
            if (app.count(name))
                throw CLI::ValidationError(name, "sets a path, which was not given (--path, --path-from and "
                                                 "--path-to, or --path-file)");
        return std::nullopt;
    }
    if (list + line + file > 1)
        throw CLI::ValidationError("--path", "give the path one way: --path, --path-from with --path-to, or --path-file");
    if (line && !(app.count("--path-from") && app.count("--path-to")))
        throw CLI::ValidationError("--path-from", "a line of points needs both --path-from and --path-to");
    if (app.count("--steps") && !line)
        throw CLI::ValidationError("--steps", "counts the points of --path-from to --path-to");
    if (app.count("--path-sheet") && !file) throw CLI::ValidationError("--path-sheet", "is a sheet of --path-file");

    PathSettings settings;
    if (options.mode == "buffered") {
        if (!target)
            throw CLI::ValidationError("--path-mode", "buffered holds the offset of --target (as --target qfm+0.5), "
                                                      "which was not given");
        settings.mode = PathMode::buffered;
        settings.target = *target;
    }
    if (list) {
        const std::optional<std::vector<PathPoint>> points = parsepathpoints(options.list);
        if (!points) throw CLI::ValidationError("--path", notapath(options.list));
        settings.points = *points;
    } else if (line) {
        settings.points =
            quorvex::pathline(pointof("--path-from", options.from), pointof("--path-to", options.to), options.steps);
    } else {
        settings.points = readpathfile(options.file, options.sheet);
    }
    return settings;
}
