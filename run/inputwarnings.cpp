#include "run/inputwarnings.h"

#include <algorithm>
#include <cctype>

namespace {

const char* const oxides[] = {"SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO",
                              "MnO",  "MgO",  "CaO",   "Na2O",  "K2O",   "H2O"};
constexpr std::size_t longestoxide = 5;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const char* oxidenocase(const std::string& name) {
    for (const char* oxide : oxides)
        if (lower(name) == lower(oxide)) return oxide;
    return nullptr;
}

}  // namespace

std::optional<std::string> namehint(const std::string& name) {
    // Spreadsheets name total iron in several ways; the model needs it as FeO
    // (and Fe2O3 where the ferric iron is known).
    for (const char* total : {"feot", "feo*", "fe2o3t", "feotot", "fe2o3tot", "feot*", "fe2o3*"})
        if (lower(name) == total) return std::string("total iron is read as FeO (with Fe2O3 where the ferric iron is known)");

    if (const char* oxide = oxidenocase(name)) return "did you mean " + std::string(oxide) + "? Names are case-sensitive";

    std::string unquoted = name;
    std::erase_if(unquoted, [](char c) { return c == '"' || c == '\''; });
    if (unquoted != name && oxidenocase(unquoted))
        return "did you mean " + std::string(oxidenocase(unquoted)) + ", without quotes?";

    // Units or other suffixes: "SiO2(wt%)", "SiO2_wt", "SiO2wt%", "SiO2[%]".
    // Only prefixes as long as an oxide name can match: a long name costs no
    // more than a short one.
    for (std::size_t cut = std::min(name.size(), longestoxide + 1); cut-- > 2;)
        if (const char* oxide = oxidenocase(name.substr(0, cut)))
            return "did you mean " + std::string(oxide) + "? Names carry no units; values are wt %";
    return std::nullopt;
}
