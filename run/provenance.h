#pragma once
// Where a table of results came from, written beside it as NAME.meta.json: the
// program and its version, the model, the buffers and the empirical models with
// their references, the options of the run, and each input's file name and
// SHA-256, so that a table in a paper's supplement can be traced to its run.
// A sidecar rather than comment lines in the CSV, which pandas.read_csv and
// spreadsheets would then need options to skip.
#include <string>
#include <string_view>
#include <vector>

#include "run/runfile.h"

struct InputIdentity {
    std::string file;    // as given
    std::string sha256;  // of its bytes, in lower-case hex
};

// Reads the file through; raises a FileError naming it when it cannot be read.
InputIdentity identify(const std::string& path);

// The JSON text; `table` says which table it describes ("results", "summary").
std::string provenancejson(const RunSettings& settings, bool models, const std::vector<InputIdentity>& inputs,
                           std::string_view table);

// "run1_o.csv" -> "run1_o.meta.json"
std::string provenancename(const std::string& csvpath);

// Writes provenancejson beside the table at csvpath, replacing any earlier one.
void writeprovenance(const std::string& csvpath, const RunSettings& settings, bool models,
                     const std::vector<InputIdentity>& inputs, std::string_view table);
