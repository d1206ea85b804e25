#pragma once
// A methods paragraph for a run, in words a paper can take: which model, which
// buffers, which empirical models, what was solved and drawn, each with its
// citation. The window's Copy methods and the batch command's --methods give it.
#include <string>

#include "run/runfile.h"

// `models`: the empirical models were shown beside the model.
std::string methodstext(const RunSettings& settings, bool models);
