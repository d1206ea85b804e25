#pragma once
// What the header row of a spreadsheet of analyses names: oxides, total iron,
// the ferric ratio, pressure and temperature with their units, the sample name,
// and the uncertainties of these.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

#include "model/buffers.h"
#include "model/constants.h"
#include "model/melt.h"
#include "table/tablescan.h"

// Oxide names by oxide index, 1 SiO2 ... 12 H2O.
inline constexpr std::array<const char*, oxidecount + 1> oxidenames = {
    "", "SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O", "H2O"};

enum class Quantity { none, name, oxide, minoroxide, feototal, fe2o3total, ferricratio, pressure, temperature, measuredlogfo2 };
// fe3perfe2: a ferric ratio given as Fe3+/Fe2+ rather than Fe3+/FeTot.
enum class Unit { none, kbar, MPa, GPa, bar, celsius, kelvin, fe3perfe2 };
// A column of values, or of the absolute or relative (%) uncertainties of them.
enum class Spread { none, absolute, relative };

struct ColumnMeaning {
    Quantity quantity = Quantity::none;
    int oxide = 0;           // oxide index for Quantity::oxide, MinorOxide for Quantity::minoroxide
    Unit unit = Unit::none;  // of a pressure or a temperature, as the header gives it
    Spread spread = Spread::none;
    std::optional<quorvex::Buffer> from = {};  // a measured log fO2 given as the offset from this buffer
    bool operator==(const ColumnMeaning&) const = default;
};

// The meaning of one header, matched ignoring case, blanks, quotes,
// underscores and brackets, and suffixes _Liq, (wt%), (wt.%), wt% and _wtpct:
// - the twelve oxides by name, and P2O5 and NiO, which the thermodynamic model
//   leaves out;
// - a log fO2 measured in an experiment: logfO2_measured, logfO2, log10fO2,
//   log_fO2, fO2_log,
//   or its offset from a published buffer named as --target names it, after
//   d, del, delta or Δ (U+0394, or U+2206 as some keyboards give it): dIW,
//   ΔFROSTQFM, delta_ONEILLQFM;
// - total iron as FeO: FeOT, FeO*, FeOtot, FeOtotal, FeO_T; as Fe2O3: Fe2O3T
//   (and Fe2O3*, Fe2O3tot, Fe2O3total);
// - the ferric ratio: Fe3_FeTot, Fe3FeT, Fe3+/FeT, Fe3+/ΣFe, Fe3/FeT; as
//   Fe3+/Fe2+ (Unit::fe3perfe2): Fe3Fe2, Fe3/Fe2, Fe3+/Fe2+;
// - the sample name: Sample, Sample ID, Sample name, Label, Name, ID, title;
// - pressure P or Pressure with kbar, MPa, GPa or bar (P_kbar, P (GPa));
//   temperature T or Temperature with C, °C or K (T_C, T (K)); without a unit
//   the quantity is known but Unit::none;
// - any of these but the name followed by _sd, _err or _1sd (absolute
//   uncertainty) or _rsd (relative, %).
// Anything else means Quantity::none.
ColumnMeaning classifyheader(std::string_view header);

// A pressure in kbar, a temperature in °C or a ratio as Fe3+/FeTot from a
// value in `unit`. Kelvin are converted with 273.15, the offset of the scale:
// the model is given Celsius. Fe3+/Fe2+ r is Fe3+/FeTot r / (1 + r).
double convertunit(double value, Unit unit);

struct HeaderMap {
    std::vector<std::string> headers;     // texts of the header row; "" beyond its end
    std::vector<ColumnMeaning> columns;   // one per column, column 1 first
    bool namefromtext = false;            // the name column is the first column of text, not named so
    std::vector<int> ignored;             // columns (from 0) holding something that means nothing here
    std::vector<int> empty;               // columns (from 0) named for something but empty in every row
    // The table is laid out as the export (exportsign names the header that
    // shows it): its log fO2 and offsets other than logfO2_measured are results.
    bool exportlayout = false;
    std::string exportsign;
    int feoastotal = -1;                  // the FeO column taken as total iron (takefeoastotal); -1 none

    // The column (from 0) of the values, or uncertainties, of a quantity; -1 when none.
    int find(Quantity quantity, int oxide = 0, Spread spread = Spread::none) const;
};

// Whether a header is one that only the export (and the Python module's
// frames, which share its names) writes: an oxide with _wtpct or _molpct
// (SiO2_wtpct, P2O5_molpct), FeOT_wtpct, O_value, and a model's logfO2_,
// Fe3_FeTot_ or residual_ column (logfO2_KC1991). Matched as written, ignoring
// case and surrounding blanks.
bool exportheader(std::string_view header);

// Maps the first row of the table, the header, to column meanings. A column
// whose cells below the header are all empty or missing-value marks (n.d.,
// bdl, ...) gives nothing, whatever its header: database downloads carry every
// column they know of. A cell that cannot be read, such as a formula without
// its saved value, is not empty. The sample name is the first column so named, else the
// first column whose data hold text other than a number or a missing-value
// mark. A table with an export header (exportheader), however many of the
// export's columns it kept, is laid out as the export: a measurement there is
// named logfO2_measured, its other log fO2 columns and offsets are results and
// are ignored, and so are FeO and Fe2O3 beside total iron and a ratio, which
// splits that. A FeO column beside a ratio column is taken as total iron
// (takefeoastotal). The table is as wide as its widest row. Time is linear in
// the columns. Raises a TableError for a table without rows, a header row with a
// fault, a header naming no oxide nor total iron, a pressure or temperature
// header without unit, an offset from QFM or NNO that does not say whose, and
// two columns giving the same quantity.
HeaderMap mapheaders(const TableScan& scan);

// With a ferric ratio to split it (a column, or one given for every row) and
// no column giving Fe2O3 or total iron, FeO holds all the iron, as microprobe
// analyses give it: its column is mapped as total iron as FeO, which the
// summary says. Nothing changes for any other table.
void takefeoastotal(HeaderMap& map);

// The mapping in one line for the user: what each column other than an oxide
// gives, the oxides no column gives, and the columns ignored, as in
// "'FeOT (wt%)' → total iron as FeO; 'P_MPa' → pressure, MPa → kbar;
// no column, taken as 0: Cr2O3, H2O; empty in every row, ignored: FeO, Fe2O3;
// ignored: P2O5, LOI". Each list names its first listedcolumns columns and
// counts the rest.
inline constexpr std::size_t listedcolumns = 12;
std::string mappingsummary(const HeaderMap& map);
