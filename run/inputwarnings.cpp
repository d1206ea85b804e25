#include "run/inputwarnings.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "model/oxides.h"
#include "run/fieldformat.h"
#include "textio/textprims.h"

namespace {

constexpr std::size_t longestoxide = 5;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

const char* oxidenocase(const std::string& name) {
    for (int i = 1; i <= oxidecount; ++i)
        if (lower(name) == lower(oxidetable[i].name)) return oxidetable[i].name;
    return nullptr;
}

}  // namespace

std::optional<std::string> namehint(const std::string& name) {
    // Spreadsheets name total iron in several ways; the model needs it as FeO
    // (and Fe2O3 where the ferric iron is known).
    for (const char* total : {"feot", "feo*", "fe2o3t", "feotot", "fe2o3tot", "feot*", "fe2o3*"})
        if (lower(name) == total)
            return std::string("total iron: name the column FeO to use it as total iron (with Fe2O3 beside it where the ferric iron is known)");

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

ColumnMap mapcolumns(stringvec& names, int count, long line, const WarningSink& warn) {
    stringvec oxidenames;
    for (int i = 1; i <= oxidecount; ++i) oxidenames[i] = oxidetable[i].name;
    ColumnMap map;
    for (int i = 1; i <= oxidecount; ++i) {
        const std::string name = names[i];
        map.coloxide[i] = findname(names[i], oxidenames);
        if (map.coloxide[i] == Fe2O3) map.fe2o3named = true;
        if (map.coloxide[i] <= oxidecount) {
            ++map.namedcolumns;
        } else if (i <= count) {
            const auto hint = namehint(name);
            warn({line, "",
                  "column " + std::to_string(i) + " \"" + visiblebytes(name) + "\" matches no oxide and is taken as absent" +
                      (hint ? "; " + *hint : "")});
        }
    }
    if (count > oxidecount)
        warn({line, "",
              "columns " + std::to_string(oxidecount + 1) + " to " + std::to_string(count) + " (from \"" +
                  visiblebytes(names[oxidecount + 1]) + "\") are beyond the twelfth and are not read"});
    return map;
}

void checkrecord(const ColumnMap& map, int count, const quorvex::OxideValues& wt, double P, double celsius,
                 const std::string& title, long line, const WarningSink& warn) {
    int reached = 0;  // named columns the line holds a value for
    for (int i = 1; i <= std::min(count, oxidecount); ++i) reached += map.coloxide[i] <= oxidecount;
    if (reached < map.namedcolumns)
        warn({line, title,
              "the number line holds values for " + std::to_string(reached) + " of the " +
                  std::to_string(map.namedcolumns) + " named oxide columns; the missing ones are taken as 0"});
    checkvalues(wt, P, celsius, title, line, warn);
}

void checkvalues(const quorvex::OxideValues& wt, double P, double celsius, const std::string& title, long line,
                 const WarningSink& warn) {
    double sum = 0;
    for (int k = 1; k <= oxidecount; ++k) sum += wt[k];
    if (!(sum >= lowestplausiblesum && sum <= highestplausiblesum))
        warn({line, title, "the oxides sum to " + fieldreal(sum, 0, 2) + " wt % before normalising to 100"});
    if (wt[FeO] <= 0 && sum > 0)
        warn({line, title, "no FeO: the record's own Fe3+/FeTot is 1 and its own log fO2 infinite"});
    if (P < 0)
        warn({line, title, "pressure " + fieldreal(P, 0, 1) + " kbar is negative: every result of this record is no number"});
    else if (!(P > 0))
        warn({line, title, "pressure " + fieldreal(P, 0, 1) + " kbar: the CCO buffer needs a positive pressure"});
    if (!(celsius + celsiustokelvin > 0))
        warn({line, title, "temperature " + fieldreal(celsius, 0, 1) + " \xC2\xB0" "C is at or below -273 \xC2\xB0" "C, the model's absolute zero: its results are no numbers"});
}
