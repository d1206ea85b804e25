#pragma once
// Hints for input that reads without error but is probably misread.
#include <optional>
#include <string>

// For a names-line column that matches no oxide: what it likely meant, e.g.
// "did you mean SiO2? Names are case-sensitive". Nothing when no oxide comes close.
std::optional<std::string> namehint(const std::string& name);

// A record's twelve oxides should sum to about 100 wt % before normalising.
inline constexpr double lowestplausiblesum = 90;
inline constexpr double highestplausiblesum = 110;
