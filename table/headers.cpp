#include "table/headers.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include "model/residuals.h"
#include "table/cells.h"
#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

std::string lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The header as compared: lower case, without what varies from one
// spreadsheet to the next in writing the same name.
std::string headerkey(std::string_view header) {
    std::string key;
    for (char c : lowercase(header))
        if (std::string_view(" \t\r\n\"'_()[]").find(c) == std::string_view::npos) key += c;
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (std::string_view suffix : {"liq", "wt%", "wt.%", "wtpct"})
            if (key.size() > suffix.size() && key.ends_with(suffix)) {
                key.resize(key.size() - suffix.size());
                stripped = true;
            }
    }
    return key;
}

bool isoneof(const std::string& key, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

// A quantity named by a prefix followed by its unit, or by the prefix alone.
std::optional<Unit> unitafter(const std::string& key, std::initializer_list<std::string_view> prefixes,
                              std::initializer_list<std::pair<std::string_view, Unit>> units) {
    for (std::string_view prefix : prefixes) {
        if (!key.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(key).substr(prefix.size());
        if (rest.empty()) return Unit::none;
        for (const auto& [name, unit] : units)
            if (rest == name) return unit;
    }
    return std::nullopt;
}

// What marks a header as an offset from a buffer (the capital delta is not
// lowered): the Greek capital and small delta, and the increment sign that
// looks the same.
constexpr std::string_view offsetprefixes[] = {"delta", "del", "d", "\u0394", "\u03b4", "\u2206"};

// The buffer an offset is from: "diw", "deltafrostqfm", "Δoneillqfm".
std::optional<quorvex::Buffer> offsetfrom(const std::string& key) {
    for (std::string_view prefix : offsetprefixes)
        if (key.starts_with(prefix) && key.size() > prefix.size())
            if (const quorvex::BufferInfo* b = quorvex::findbuffer(std::string_view(key).substr(prefix.size())))
                return b->buffer;
    return std::nullopt;
}

// An offset from a buffer whose parametrisation the header leaves open.
bool unnamedoffset(const std::string& key) {
    for (std::string_view prefix : offsetprefixes)
        for (std::string_view buffer : {"qfm", "fmq", "nno"})
            if (key.size() == prefix.size() + buffer.size() && key.starts_with(prefix) && key.ends_with(buffer))
                return true;
    return false;
}

ColumnMeaning matchkey(const std::string& key) {
    for (int k = 1; k <= oxidecount; ++k)
        if (key == lowercase(oxidenames[k])) return {Quantity::oxide, k};
    for (int k = 0; k < quorvex::minoroxidecount; ++k)
        if (key == lowercase(quorvex::minoroxidenames[k])) return {Quantity::minoroxide, k};
    if (isoneof(key, {"logfo2", "log10fo2", "fo2log", "logfo2measured"})) return {Quantity::measuredlogfo2};
    if (const auto buffer = offsetfrom(key)) return {Quantity::measuredlogfo2, 0, Unit::none, Spread::none, buffer};
    if (isoneof(key, {"feot", "feo*", "feotot", "feototal"})) return {Quantity::feototal};
    if (isoneof(key, {"fe2o3t", "fe2o3*", "fe2o3tot", "fe2o3total"})) return {Quantity::fe2o3total};
    if (isoneof(key, {"fe3fetot", "fe3fet", "fe3+/fet", "fe3/fet", "fe3+/\u03a3fe", "fe3+/\u03c3fe"})) return {Quantity::ferricratio};
    if (isoneof(key, {"fe3fe2", "fe3/fe2", "fe3+/fe2+"})) return {Quantity::ferricratio, 0, Unit::fe3perfe2};
    if (isoneof(key, {"sample", "sampleid", "samplename", "label", "name", "id", "title"})) return {Quantity::name};
    if (const auto unit = unitafter(key, {"pressure", "p"},
                                    {{"kbar", Unit::kbar}, {"mpa", Unit::MPa}, {"gpa", Unit::GPa}, {"bar", Unit::bar}}))
        return {Quantity::pressure, 0, *unit};
    // The degree sign in UTF-8, as U+00BA that keyboards offer for it, and in
    // the Windows code page that spreadsheets export CSV in.
    if (const auto unit = unitafter(key, {"temperature", "t"},
                                    {{"c", Unit::celsius}, {"\u00b0c", Unit::celsius}, {"\u00bac", Unit::celsius},
                                     {"\xb0" "c", Unit::celsius}, {"k", Unit::kelvin}}))
        return {Quantity::temperature, 0, *unit};
    return {};
}

std::string unitname(Unit unit) {
    switch (unit) {
        case Unit::kbar: return "kbar";
        case Unit::MPa: return "MPa";
        case Unit::GPa: return "GPa";
        case Unit::bar: return "bar";
        case Unit::celsius: return "\u00b0C";
        case Unit::kelvin: return "K";
        case Unit::fe3perfe2:
        case Unit::none: break;
    }
    return "";
}

std::string quantityname(const ColumnMeaning& m) {
    switch (m.quantity) {
        case Quantity::name: return "sample name";
        case Quantity::oxide: return oxidenames[m.oxide];
        case Quantity::minoroxide: return quorvex::minoroxidenames[m.oxide];
        case Quantity::measuredlogfo2:
            return m.from ? "measured log fO2, as the offset from " + std::string(quorvex::buffers()[static_cast<int>(*m.from)].display)
                          : "measured log fO2";
        case Quantity::feototal: return "total iron as FeO";
        case Quantity::fe2o3total: return "total iron as Fe2O3";
        case Quantity::ferricratio: return m.unit == Unit::fe3perfe2 ? "Fe3+/Fe2+" : "Fe3+/FeTot";
        case Quantity::pressure: return "pressure";
        case Quantity::temperature: return "temperature";
        case Quantity::none: break;
    }
    return "";
}

// "SiO2", "pressure, MPa → kbar", "SiO2 uncertainty, relative %".
std::string describe(const ColumnMeaning& m) {
    const std::string name = quantityname(m);
    // Iron is drawn as its total and its ratio: Fe2O3's own spread has no place.
    const std::string unused = m.quantity == Quantity::oxide && m.oxide == Fe2O3
                                   ? ", not used: iron is drawn as its total and its ratio" : "";
    if (m.spread == Spread::absolute) return name + " uncertainty, absolute" + unused;
    if (m.spread == Spread::relative) return name + " uncertainty, relative %" + unused;
    if (m.quantity == Quantity::pressure)
        return name + ", " + (m.unit == Unit::kbar ? "kbar" : unitname(m.unit) + " \u2192 kbar");
    if (m.quantity == Quantity::temperature)
        return name + ", " + (m.unit == Unit::celsius ? "\u00b0C" : unitname(m.unit) + " \u2192 \u00b0C");
    if (m.unit == Unit::fe3perfe2) return "Fe3+/Fe2+ r, read as Fe3+/FeTot = r/(1+r)";
    if (m.quantity == Quantity::minoroxide)
        return name + (m.oxide == quorvex::P2O5 ? ", for the empirical models' P2O5 term" : ", carried, used by no model") +
               " (not in the thermodynamic model)";
    return name;
}

bool isvalue(const ColumnMeaning& m) { return m.quantity != Quantity::none && m.spread == Spread::none; }

// Per column, whether any row below the header holds a value in it: a number,
// text or a cell that cannot be read, not an empty cell nor a missing-value
// mark. A table of the header alone has no rows to tell empty columns by.
std::vector<bool> filledcolumns(const TableScan& scan) {
    std::vector<bool> filled(scan.width, scan.datarows == 0);
    for (std::size_t i = 0; i < scan.width; ++i) filled[i] = filled[i] || scan.filled[i];
    return filled;
}

[[noreturn]] void nooxide(const HeaderMap& map) {
    std::string shown;
    for (std::size_t i = 0; i < map.headers.size() && i < 6; ++i) shown += (i ? ", " : "") + quotedcell(map.headers[i]);
    if (map.headers.size() > 6) shown += ", ...";
    std::string oxides;
    for (int k = 1; k <= oxidecount; ++k) oxides += (k > 1 ? ", " : "") + std::string(oxidenames[k]);
    throw TableError("the first row (" + shown + ") names no oxide. The first row is the header: it names each "
                     "column, with the oxides in wt % as " + oxides + " (total iron may be FeOT), pressure and "
                     "temperature with their units as P_kbar and T_C, and the sample name as Sample; then comes "
                     "one row per analysis");
}

}  // namespace

ColumnMeaning classifyheader(std::string_view header) {
    const std::string key = headerkey(header);
    if (const ColumnMeaning m = matchkey(key); m.quantity != Quantity::none) return m;
    const std::pair<std::string_view, Spread> spreads[] = {
        {"rsd", Spread::relative}, {"1sd", Spread::absolute}, {"sd", Spread::absolute}, {"err", Spread::absolute}};
    for (const auto& [suffix, spread] : spreads) {
        if (key.size() <= suffix.size() || !key.ends_with(suffix)) continue;
        ColumnMeaning m = matchkey(headerkey(std::string_view(key).substr(0, key.size() - suffix.size())));
        if (m.quantity == Quantity::none || m.quantity == Quantity::name) continue;
        m.spread = spread;
        return m;
    }
    return {};
}

double convertunit(double value, Unit unit) {
    switch (unit) {
        case Unit::MPa: return value / 100;
        case Unit::GPa: return value * 10;
        case Unit::bar: return value / 1000;
        case Unit::kelvin: return value - 273.15;
        case Unit::fe3perfe2: return value / (1 + value);
        case Unit::kbar:
        case Unit::celsius:
        case Unit::none: break;
    }
    return value;
}

int HeaderMap::find(Quantity quantity, int oxide, Spread spread) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].quantity == quantity && columns[i].oxide == oxide && columns[i].spread == spread)
            return static_cast<int>(i);
    return -1;
}

HeaderMap mapheaders(const TableScan& table) {
    if (table.empty)
        throw TableError("the table is empty: it needs a header row naming the oxides and a row per analysis");
    if (!table.headerfaults.empty()) throw TableError(table.headerfaults.front().message);
    HeaderMap map;
    map.headers = table.header;
    map.headers.resize(table.width);
    const std::vector<bool> filled = filledcolumns(table);
    // The export, however slimmed: its log fO2 columns and offsets are the
    // results of a run; only the one it names logfO2_measured was measured.
    const auto measuredbyname = [](const std::string& header) { return headerkey(header).starts_with("logfo2measured"); };
    if (const auto sign = std::find_if(map.headers.begin(), map.headers.end(), exportheader); sign != map.headers.end()) {
        map.exportlayout = true;
        map.exportsign = *sign;
    }
    bool named = false;
    for (std::size_t i = 0; i < table.width; ++i) {
        const std::string& header = map.headers[i];
        ColumnMeaning m = classifyheader(header);
        if (map.exportlayout && m.quantity == Quantity::measuredlogfo2 && !measuredbyname(header)) m = {};
        const bool holdsvalues = filled[i];
        if (m.quantity != Quantity::none && !holdsvalues) {
            map.empty.push_back(static_cast<int>(i));
            m = {};
        }
        if (m.quantity == Quantity::name && std::exchange(named, true)) m = {};  // the first name column counts
        if (isvalue(m) && m.unit == Unit::none && m.quantity == Quantity::pressure)
            throw TableError("column " + quotedcell(header) + " gives the pressure without its unit: name it P_kbar, "
                             "P_MPa, P_GPa or P_bar");
        if (isvalue(m) && m.unit == Unit::none && m.quantity == Quantity::temperature)
            throw TableError("column " + quotedcell(header) + " gives the temperature without its unit: name it T_C or T_K");
        if (m.quantity == Quantity::none && holdsvalues && !map.exportlayout && unnamedoffset(headerkey(header)))
            throw TableError("column " + quotedcell(header) + " gives a log fO2 as an offset from a buffer without saying "
                             "whose: name it by the buffer's parametrisation, as dFROSTQFM (Frost 1991), "
                             "dONEILLQFM (O'Neill 1987) or dFROSTNNO, or give the log fO2 itself as logfO2");
        map.columns.push_back(m);
    }

    // There, too, FeO and Fe2O3 beside total iron are the model's split of it at the row's ratio.
    if (map.exportlayout && map.find(Quantity::feototal) >= 0 && map.find(Quantity::ferricratio) >= 0)
        for (ColumnMeaning& m : map.columns)
            if (m.quantity == Quantity::oxide && (m.oxide == FeO || m.oxide == Fe2O3)) m = {};

    // The first column giving each quantity's values, and each one's uncertainty.
    std::map<std::pair<Quantity, int>, std::size_t> values, spreads;
    for (std::size_t j = 0; j < table.width; ++j) {
        const ColumnMeaning& b = map.columns[j];
        if (b.quantity == Quantity::none) continue;
        const auto [first, fresh] = (b.spread == Spread::none ? values : spreads).try_emplace({b.quantity, b.oxide}, j);
        if (fresh) continue;
        const std::size_t i = first->second;
        const ColumnMeaning& a = map.columns[i];
        if (a.spread == b.spread)
            throw TableError("columns " + quotedcell(map.headers[i]) + " and " + quotedcell(map.headers[j]) +
                             " both give " + describe({a.quantity, a.oxide, Unit::none, a.spread, a.from}));
        // One uncertainty per quantity: which of the two was meant is not for the program to guess.
        throw TableError("columns " + quotedcell(map.headers[i]) + " and " + quotedcell(map.headers[j]) +
                         " give an absolute and a relative uncertainty of the same quantity: keep one");
    }

    const auto givesoxide = [](const ColumnMeaning& m) {
        return isvalue(m) && (m.quantity == Quantity::oxide || m.quantity == Quantity::feototal ||
                              m.quantity == Quantity::fe2o3total);
    };
    if (std::none_of(map.columns.begin(), map.columns.end(), givesoxide)) {
        if (std::none_of(map.empty.begin(), map.empty.end(),
                         [&](int i) { return givesoxide(classifyheader(map.headers[i])); }))
            nooxide(map);
        throw TableError("every oxide column is empty, or holds only marks such as n.d., in every row");
    }

    for (std::size_t i = 0; i < table.width && !named; ++i)
        if (map.columns[i].quantity == Quantity::none && table.text[i]) {
            map.columns[i].quantity = Quantity::name;
            map.namefromtext = named = true;
        }

    // Columns found empty are told apart from those ignored, without a search per column.
    std::vector<char> empty(table.width);
    for (int i : map.empty) empty[static_cast<std::size_t>(i)] = true;
    for (std::size_t i = 0; i < table.width; ++i)
        if (map.columns[i].quantity == Quantity::none && !empty[i] && (!map.headers[i].empty() || table.anything[i]))
            map.ignored.push_back(static_cast<int>(i));
    if (map.find(Quantity::ferricratio) >= 0) takefeoastotal(map);
    return map;
}

void takefeoastotal(HeaderMap& map) {
    const int feo = map.find(Quantity::oxide, FeO);
    if (feo < 0 || map.find(Quantity::oxide, Fe2O3) >= 0 || map.find(Quantity::feototal) >= 0 ||
        map.find(Quantity::fe2o3total) >= 0)
        return;
    map.columns[static_cast<std::size_t>(feo)].quantity = Quantity::feototal;
    map.columns[static_cast<std::size_t>(feo)].oxide = 0;
    map.feoastotal = feo;
}

bool exportheader(std::string_view header) {
    std::string name = lowercase(header);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!name.empty() && blank(name.back())) name.pop_back();
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), blank));
    if (name == "o_value" || name == "feot_wtpct") return true;
    for (std::string_view suffix : {"_wtpct", "_molpct"}) {
        for (int k = 1; k <= oxidecount; ++k)
            if (name == lowercase(oxidenames[k]) + std::string(suffix)) return true;
        for (const char* minor : quorvex::minoroxidenames)
            if (name == lowercase(minor) + std::string(suffix)) return true;
    }
    for (std::string_view model : quorvex::comparednames())
        for (std::string_view prefix : {"logfo2_", "fe3_fetot_", "residual_"})
            if (name == std::string(prefix) + lowercase(model)) return true;
    return false;
}

std::string mappingsummary(const HeaderMap& map) {
    std::vector<std::string> parts;
    if (map.exportlayout)
        parts.push_back("laid out as the export (" + quotedcell(map.exportsign) + "): its log fO2 and offsets are "
                        "results, not measured, and ignored; a measurement there is logfO2_measured");
    bool named = false;
    for (std::size_t i = 0; i < map.columns.size(); ++i) {
        const ColumnMeaning& m = map.columns[i];
        const std::string& header = map.headers[i];
        if (m.quantity == Quantity::none) continue;
        named = named || m.quantity == Quantity::name;
        if (isvalue(m) && m.quantity == Quantity::oxide) continue;  // plain enough, however written
        const std::string shown = header.empty() ? "column " + std::to_string(i + 1) : quotedcell(header);
        if (static_cast<int>(i) == map.feoastotal) {
            parts.push_back(shown + " taken as total iron, as no column gives Fe2O3: split at the ferric ratio");
            continue;
        }
        parts.push_back(shown + " \u2192 " + describe(m) + (m.quantity == Quantity::name && map.namefromtext
                                                                 ? " (the first column of text)" : ""));
    }
    if (!named) parts.push_back("no sample names: records are titled by their row");
    const bool totaliron = map.find(Quantity::feototal) >= 0 || map.find(Quantity::fe2o3total) >= 0;
    std::string absent;
    for (int k = 1; k <= oxidecount; ++k)
        if (map.find(Quantity::oxide, k) < 0 && !(totaliron && (k == FeO || k == Fe2O3)))
            absent += (absent.empty() ? "" : ", ") + std::string(oxidenames[k]);
    if (!absent.empty()) parts.push_back("no column, taken as 0: " + absent);
    // The first columns of a list, and how many more: a file of thousands of
    // columns gets a summary that a line, or a window, can show.
    const auto list = [&](const char* what, const std::vector<int>& columns) {
        if (columns.empty()) return;
        std::string text = what;
        for (std::size_t n = 0; n < columns.size() && n < listedcolumns; ++n) {
            const int i = columns[n];
            text += (n ? ", " : "") + (map.headers[i].empty() ? "column " + std::to_string(i + 1) : showntext(map.headers[i]));
        }
        if (columns.size() > listedcolumns) text += " and " + std::to_string(columns.size() - listedcolumns) + " more";
        parts.push_back(text);
    };
    list("empty in every row, ignored: ", map.empty);
    list("ignored: ", map.ignored);
    std::string summary;
    for (std::size_t n = 0; n < parts.size(); ++n) summary += (n ? "; " : "") + parts[n];
    return summary;
}
