/*
 * Turns results into CSV text and supplies the names, number format and quoting that go with it.
 * The header is written on construction; each record then becomes an own row, a row per solved
 * ratio and the table rows, all through one row writer. That writer and the header list the
 * columns separately, so a column added, dropped or moved in one must be changed in the other.
 * Spreads are handed over before their record and are forgotten once its rows are out.
 */
#include "run/csvexport.h"

#include <cctype>
#include <cmath>

#include "model/buffers.h"
#include "model/crosschecks.h"
#include "model/diagnostics.h"
#include "model/oxides.h"
#include "model/residuals.h"
#include "run/targettext.h"
#include "textio/numberchars.h"

using quorvex::Melt;
using quorvex::RecordResults;
using quorvex::Result;

// Empty for a value that is no number, which spreadsheets and pandas read as
// missing; "inf" and "-inf" read as numbers.
std::string shortest(double v) {
    if (std::isnan(v)) return {};
    char buf[64];
    const auto res = shortestchars(buf, buf + sizeof buf, v);
    // Built from both ends of the text, so no terminating zero is relied on.
    return std::string(buf, res.ptr);
}

std::string csvfield(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string notformula(const std::string& text) {
    // Meant for text only: a number such as -5 would turn into '-5 and no longer read as one.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) return "'" + text;
    return text;
}

std::string csvtitle(const std::string& title) {
    if (title.size() <= CsvExport::longesttitle) return title;
    // title[cut] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's first byte, which is dropped as well: a three-byte character at bytes
    // 999 to 1001 gives a cut at 999. The limit of three steps keeps malformed text from being cut
    // much further.
    std::size_t cut = CsvExport::longesttitle;
    // Back to the first byte of a UTF-8 character, at most three bytes.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80; ++back) --cut;
    // The mark comes on top of the limit, so a cut title can reach 1008 bytes.
    return title.substr(0, cut) + "...[cut]";
}

std::string withextension(const std::string& path, std::string_view from, std::string_view to) {
    std::string base = path;
    // The match is exact, case included: "run1.TXT" becomes "run1.TXT.csv".
    if (base.ends_with(from)) base.resize(base.size() - from.size());
    return base + std::string(to);
}

std::string csvname(const std::string& reportpath) { return withextension(reportpath, ".txt", ".csv"); }

const std::vector<std::string>& spreadquantities() {
    // Built on the first call and shared afterwards. Callers index it by drawnquantity, so its
    // order must stay that of the draws' arrays.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v = {"logfO2", "dQFM", "dNNO", "dCCO", "O_value", "Fe3_FeTot_target"};
        for (const char* prefix : {"logfO2_", "Fe3_FeTot_"})
            for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) v.push_back(prefix + std::string(m.name));
        return v;
    }();
    return names;
}

namespace {

// Column names and values both come from this list, which keeps them in step. Each entry fills two
// cells, so its five entries must match spreadstatistics = 10; a sixth would write past the end of
// the arrays.
constexpr std::pair<const char*, double quorvex::Spread::*> statistics[] = {
    {"mean", &quorvex::Spread::mean}, {"sd", &quorvex::Spread::sd},   {"p16", &quorvex::Spread::p16},
    {"p50", &quorvex::Spread::p50},   {"p84", &quorvex::Spread::p84},
};

}  // namespace

std::array<std::string, spreadstatistics> spreadcolumns(std::size_t q) {
    std::array<std::string, spreadstatistics> columns;
    std::size_t c = 0;
    for (const auto& [name, member] : statistics) {
        columns[c++] = spreadquantities()[q] + '_' + name;
        columns[c++] = spreadquantities()[q] + '_' + name + "_total";
    }
    return columns;
}

std::array<double, spreadstatistics> spreadvalues(const quorvex::Spreads& s, std::size_t q) {
    std::array<double, spreadstatistics> values;
    std::size_t c = 0;
    for (const auto& [name, member] : statistics) {
        // The same member is read from both sets: first the spread from the inputs alone, then the
        // one with the models' error.
        values[c++] = s.inputs[q].*member;
        values[c++] = s.total[q].*member;
    }
    return values;
}

std::vector<std::string> spreadcolumns() {
    std::vector<std::string> columns;
    // Takes in the target's quantities whether or not there is a target, so the header is the same
    // for every run with spreads.
    for (std::size_t q = 0; q < quorvex::drawnquantity::count; ++q)
        for (std::string& column : spreadcolumns(q)) columns.push_back(std::move(column));
    columns.insert(columns.end(), {"draws", "clipped_fraction"});
    return columns;
}

namespace {

std::size_t spreadcolumncount() {
    // Counted once, as each row without spreads needs it.
    static const std::size_t count = spreadcolumns().size();
    return count;
}

}  // namespace

CsvExport::CsvExport(std::ostream& out, bool spreads) : out_(out), withspreads_(spreads) {
    // Names without blanks, the unit in the name: the Python module's frames
    // use them too, and the spreadsheet reader takes the export back as input.
    out_ << "title,row,target,P_kbar,T_C,Fe3_FeTot,logfO2,dQFM,dNNO,dCCO,O_value";
    // The oxide table is counted from 1, here and in the row writer.
    for (int i = 1; i <= oxidecount; ++i) out_ << ',' << oxidetable[i].name << "_wtpct";
    out_ << ",FeOT_wtpct";
    for (const char* name : quorvex::minoroxidenames) out_ << ',' << name << "_wtpct";
    for (int i = 1; i <= oxidecount; ++i) out_ << ',' << oxidetable[i].name << "_molpct";
    for (const quorvex::BufferInfo& b : quorvex::buffers()) out_ << ",d" << quorvex::bufferlabel(b.buffer);
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) out_ << ",logfO2_" << m.name;
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) out_ << ",Fe3_FeTot_" << m.name;
    out_ << ",logfO2_measured";
    for (std::string_view name : quorvex::comparednames()) out_ << ",residual_" << name;
    out_ << ",diagnostics";
    if (withspreads_) {
        for (const std::string& column : spreadcolumns()) out_ << ',' << column;
    }
    out_ << "\r\n";
}

void CsvExport::spreadcells(const quorvex::Spreads& s) {
    // Must follow the order of spreadcolumns(), with the two closing cells last.
    for (std::size_t q = 0; q < quorvex::drawnquantity::count; ++q)
        for (double v : spreadvalues(s, q)) out_ << ',' << shortest(v);
    out_ << ',' << s.draws << ',' << shortest(s.clippedfraction());
}

std::string CsvExport::titlecell(const std::string& title) {
    // Runs once per record, not once per row, so the count is of records.
    if (title.size() > longesttitle) ++cuttitles_;
    // The order matters: cutting after quoting could lose the closing quote or split a doubled
    // one, and the single quote has to end up inside the quoted field.
    return csvfield(notformula(csvtitle(title)));
}

// `title` and `diagnostics` must arrive already quoted, as they are written unchanged. `target`
// may be null except for a target row, which dereferences it.
void CsvExport::row(const std::string& title, Row kind, const quorvex::Target* target, const Melt& melt,
                    const Result& r, const std::string& diagnostics) {
    // Indexed by the value of Row, so the order must be that of the enum.
    static const char* const kinds[] = {"own", "target", "table"};
    out_ << title << ',' << kinds[static_cast<int>(kind)] << ',';
    if (kind == Row::target) out_ << csvfield(describetarget(*target));
    for (double v : {melt.P, melt.T - celsiustokelvin, r.ratio, r.logfo2, r.delqfm, r.delnno, r.delcco,
                     static_cast<double>(r.ovalue)})
        out_ << ',' << shortest(v);
    // The melt as the model takes it (normalised to 100), its iron split at
    // the row's ratio, and its total iron, which the reader divides at the
    // row's ratio when it takes the export back.
    for (int i = 1; i <= oxidecount; ++i)
        out_ << ',' << shortest(i == FeO ? r.feo : i == Fe2O3 ? r.fe2o3 : melt.oxidewt[i]);
    out_ << ',' << shortest(melt.feotot);
    // P2O5 and NiO per 100 of the twelve, beside them (model/melt.h).
    for (double v : melt.minorwt) out_ << ',' << shortest(v);
    // The model's mole per cent are those of the melt as analysed: at another
    // ratio only the iron split changes, which the wt % columns give.
    for (int i = 1; i <= oxidecount; ++i) {
        // The comma is written even when the value is left out, which keeps later cells under
        // their headers.
        out_ << ',';
        if (kind == Row::own || (i != FeO && i != Fe2O3)) out_ << shortest(r.molpct[i]);
    }
    // Second opinions: the published buffers, and the empirical models at the row's ratio.
    for (const quorvex::BufferInfo& b : quorvex::buffers())
        out_ << ',' << shortest(r.logfo2 - quorvex::bufferlogfo2(b.buffer, melt));
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) out_ << ',' << shortest(m.logfo2(melt, r.ratio));
    for (const quorvex::EmpiricalModel& m : quorvex::empiricalmodels()) {
        out_ << ',';
        // The target is first turned into a log fO2 for this melt, then each model is asked for
        // the ratio that gives it. Other rows keep the cell empty.
        if (kind == Row::target) out_ << shortest(m.ratio(melt, quorvex::targetlogfo2(melt, *target)));
    }
    // An experiment's measurement, and each model against it, on the melt's own row.
    if (kind == Row::own) {
        out_ << ',' << shortest(melt.measuredlogfo2);
        for (double v : quorvex::residuals(melt, r.logfo2)) out_ << ',' << shortest(v);
    } else {
        // One comma for the measurement and one per compared model: with three models, four commas
        // make four empty cells.
        out_ << std::string(1 + quorvex::comparedmodels, ',');
    }
    out_ << ',' << diagnostics;
    if (withspreads_) {
        // The own row of a record that was given no spreads also gets empty cells, so every row
        // has the same width.
        if (kind == Row::own && spreads_)
            spreadcells(*spreads_);
        else
            out_ << std::string(spreadcolumncount(), ',');
    }
    out_ << "\r\n";
}

void CsvExport::rows(const Melt& melt, const RecordResults& results, const quorvex::Target* target,
                     const std::vector<Result>& solved) {
    // The title and diagnostics are prepared once here, since every row of the record repeats
    // them.
    const std::string title = titlecell(melt.title);
    const std::string diagnostics = csvfield(quorvex::diagnosticsline(results.diagnostics));
    row(title, Row::own, target, melt, results.own, diagnostics);
    for (const Result& r : solved) row(title, Row::target, target, melt, r, diagnostics);
    for (const Result& r : results.table) row(title, Row::table, target, melt, r, diagnostics);
    // Without this, a following record given no spreads would show those of this one.
    spreads_.reset();
}

// A null target is fine here, because with no solved ratios no target row is written.
void CsvExport::record(const Melt& melt, const RecordResults& results) { rows(melt, results, nullptr, {}); }

void CsvExport::record(const Melt& melt, const RecordResults& results, const quorvex::Target& target,
                       const quorvex::TargetSolution& solution) {
    // One target row per root; a solution without roots adds none.
    rows(melt, results, &target, solution.roots);
}

void writecsv(std::ostream& out, const std::vector<Melt>& melts) {
    CsvExport csv(out);
    // Each melt is evaluated and written before the next, so only one melt's results are held at a
    // time.
    for (const Melt& melt : melts) csv.record(melt, quorvex::evaluaterecord(melt));
}
