#pragma once
// Each model's own error as users type it, for the batch command's
// --model-sd, Python's model_sd and the window: "whole" (the default) or
// "in-range" for the validation's figures over every experiment or over those
// within the model's range, "none" for no model error, and model=sd to set
// one model's in log units, such as "thermo=0.5,kc1991=0.4"; a comma between
// them, each after the last, so that "in-range,thermo=0.8" is the in-range
// set with the thermodynamic model's own. What is left unnamed keeps the
// whole set's figure. An sd is a number not below 0.
#include <optional>
#include <string>

#include "model/residuals.h"

std::optional<quorvex::PerModel> parsemodelsd(const std::string& text);

// "whole", "in-range", "none", or every model's, "thermo=0.5,kc1991=0.548,...".
std::string describemodelsd(const quorvex::PerModel& sd);

// "V2018 0.597, KC1991 0.548, B2018 0.379, ON2018 0.556", as a table's heading gives them.
std::string listmodelsd(const quorvex::PerModel& sd);

// What a refused text is told.
inline constexpr const char* modelsdsyntax =
    "give whole, in-range, none, or model=sd pairs such as thermo=0.5,kc1991=0.4 "
    "(models: thermo, kc1991, b2018, on2018; sd in log units, not below 0)";
