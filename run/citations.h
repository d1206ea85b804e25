#pragma once
// The publications each result comes from, as a methods section or a data
// table's provenance cites them.
#include <string_view>

#include "model/buffers.h"

// The thermodynamic model behind every log fO2 and the model's own QFM, NNO and CCO.
std::string_view modelcitation();

// A published buffer parametrisation.
std::string_view buffercitation(quorvex::Buffer buffer);

// An empirical model, by its short name ("KC1991"); empty for an unknown name.
std::string_view empiricalcitation(std::string_view name);
