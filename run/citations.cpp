/*
 * Looks up the citation text for the model, a buffer or an empirical model. The views returned
 * point at string literals, so they stay valid for the whole run and callers need not copy them.
 */
#include "run/citations.h"

namespace {

constexpr std::string_view frost1991 =
    "Frost, B.R. (1991) Introduction to oxygen fugacity and its petrologic importance. Reviews in Mineralogy 25, "
    "1-9. doi:10.1515/9781501508684-004";
constexpr std::string_view oneill1987 =
    "O'Neill, H.St.C. (1987) Quartz-fayalite-iron and quartz-fayalite-magnetite equilibria and the free energy of "
    "formation of fayalite (Fe2SiO4) and magnetite (Fe3O4). American Mineralogist 72, 67-75";

}  // namespace

std::string_view modelcitation() { return "Veskar et al. (2018) Journal of Petrology 59, 881-900"; }

std::string_view buffercitation(quorvex::Buffer buffer) {
    // Every buffer but oneillqfm falls to the second citation, so a buffer from another
    // publication needs its own case here.
    return buffer == quorvex::Buffer::oneillqfm ? oneill1987 : frost1991;
}

std::string_view empiricalcitation(std::string_view name) {
    // Names are compared exactly, case included: "kc1991" finds nothing and gets the empty view at
    // the end.
    if (name == "KC1991")
        return "Kress, V.C., Carmichael, I.S.E. (1991) Contributions to Mineralogy and Petrology 108, 82-92. "
               "doi:10.1007/BF00307328";
    if (name == "B2018")
        return "Borisov, A., Behrens, H., Holtz, F. (2018) Contributions to Mineralogy and Petrology 173, 98. "
               "doi:10.1007/s00410-018-1524-8";
    if (name == "ON2018")
        return "O'Neill, H.St.C., Berry, A.J., Mallmann, G. (2018) Earth and Planetary Science Letters 504, "
               "152-162. doi:10.1016/j.epsl.2018.10.002";
    return {};
}
