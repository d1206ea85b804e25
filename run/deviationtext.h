#pragma once
// An uncertainty as users type it: "0.02" in the quantity's unit, or "10%"
// relative to its value. Neither may be negative or other than a finite number.
#include <optional>
#include <string>

#include "model/deviation.h"

std::optional<quorvex::Deviation> parsedeviation(const std::string& text);

// "0.02" or "10%": the value as parsed, in its shortest form.
std::string describedeviation(const quorvex::Deviation& deviation);
