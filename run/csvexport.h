#pragma once
// The results as a spreadsheet: one row per record and ratio (the record's own
// ratio, every ratio solved for a target when there is one, then the eleven
// table ratios), with the melt as the model takes it (normalised, its iron
// split at the row's ratio, and its total iron; P2O5 and NiO per 100 of the
// twelve oxides, beside them, not among them), so that the spreadsheet
// reader takes a row back as its total iron at its ratio, the own row as the
// melt itself. Beside the model: the offsets from the published buffers, the
// empirical models' log fO2 at the row's ratio and, on target rows, the ratio
// at which each of them meets the target; on the record's own row a log fO2
// measured on it and each model's residual against it (model/residuals.h);
// then the record's diagnostics on
// every one of its rows, and, when the run draws records within their
// uncertainties, the spreads on its own row. RFC 4180 quoting, numbers in the shortest form that reads back
// to the same double, a value that is no number as an empty cell and infinite
// ones as inf and -inf. The window and the batch command write it alike.
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/buffers.h"
#include "model/evaluate.h"
#include "model/montecarlo.h"
#include "model/targetsolver.h"

// The quantities whose spreads the export gives, in the order of
// model/montecarlo.h's drawnquantity:: and named as the export names their values:
// logfO2, dQFM, dNNO, dCCO, O_value, Fe3_FeTot_target, logfO2_KC1991 ...,
// Fe3_FeTot_KC1991 ...
const std::vector<std::string>& spreadquantities();

// The columns of quantity q's spread: each statistic from the inputs alone
// and, beside it, with the models' own error: logfO2_mean,
// logfO2_mean_total, logfO2_sd, logfO2_sd_total, ... p84_total.
inline constexpr std::size_t spreadstatistics = 10;
std::array<std::string, spreadstatistics> spreadcolumns(std::size_t q);
// Their values, in that order.
std::array<double, spreadstatistics> spreadvalues(const quorvex::Spreads& s, std::size_t q);

// Every quantity's columns, then the number of draws and the fraction clipped.
std::vector<std::string> spreadcolumns();

class CsvExport {
public:
    // Titles longer than this many bytes are cut in the spreadsheet, which
    // repeats them on every row; the report keeps them whole.
    static constexpr std::size_t longesttitle = 1000;

    // Writes the header row; with `spreads`, columns for the spreads of each
    // record drawn within its uncertainties follow, filled on its own row.
    explicit CsvExport(std::ostream& out, bool spreads = false);
    // The spreads of the record exported next.
    void nextspreads(const quorvex::Spreads& spreads) { spreads_ = spreads; }
    // A record's rows: its own ratio and the table ratios.
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results);
    // The same with a row at each ratio solved for `target`.
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results, const quorvex::Target& target,
                const quorvex::TargetSolution& solution);
    // How many records' titles were cut so far.
    long cuttitles() const { return cuttitles_; }

private:
    enum class Row { own, target, table };
    void rows(const quorvex::Melt& melt, const quorvex::RecordResults& results, const quorvex::Target* target,
              const std::vector<quorvex::Result>& solved);
    void row(const std::string& title, Row kind, const quorvex::Target* target, const quorvex::Melt& melt,
             const quorvex::Result& r, const std::string& diagnostics);
    std::string titlecell(const std::string& title);

    void spreadcells(const quorvex::Spreads& s);

    std::ostream& out_;
    long cuttitles_ = 0;
    bool withspreads_;
    std::optional<quorvex::Spreads> spreads_;
};

// The spreadsheet of these melts, the same bytes as the export written beside
// a report during its run.
void writecsv(std::ostream& out, const std::vector<quorvex::Melt>& melts);

// `path` with the extension `from`, where it ends so, replaced by `to`; else with `to` added.
std::string withextension(const std::string& path, std::string_view from, std::string_view to);

// "run1_o.txt" -> "run1_o.csv": the export beside its report.
std::string csvname(const std::string& reportpath);

// A number as the export writes it: the shortest form that reads back to the
// same double, empty for no number, inf and -inf.
std::string shortest(double v);

// A field quoted as RFC 4180 asks when it holds a comma, a quote or a line end.
std::string csvfield(const std::string& text);

// Text that a spreadsheet would take for a formula (it starts with =, +, -,
// @, a tab or a carriage return) behind a single quote, which makes it text.
std::string notformula(const std::string& text);

// The first longesttitle bytes of a title, not splitting a UTF-8 character,
// followed by "...[cut]"; shorter titles as they are.
std::string csvtitle(const std::string& title);
