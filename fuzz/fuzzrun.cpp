#include "fuzz/fuzzrun.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batchobserver.h"
#include "run/csvexport.h"
#include "run/report.h"
#include "run/runfile.h"
#include "textio/errors.h"

namespace {

// A report held in memory that refuses bytes past a limit, as a full disk
// would, raising what a report file raises. It also bounds the records of one
// input, each of which costs a few milliseconds under the sanitizers.
class CappedReport : public std::streambuf {
public:
    static constexpr std::size_t limit = 64 * 1024;
    std::string text;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::size_t room = limit - text.size();
        if (static_cast<std::size_t>(n) > room) {
            text.append(s, room);
            full();
        }
        text.append(s, static_cast<std::size_t>(n));
        return n;
    }
    int overflow(int c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (text.size() >= limit) full();
        text.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    [[noreturn]] static void full() { throw FileError("fuzz_o.txt", "could not be written (the report is full)"); }
};

const quorvex::Target fuzztarget{quorvex::TargetKind::qfm, 0.5};

// What the batch command does with a run besides the report: warnings, the
// target table and the export. The solve costs some two hundred and fifty
// calculations: the first record only.
class Observer : public RunObserver {
public:
    Observer() { batch_.exportto(&csv_); }
    void warning(const InputWarning& w) override {
        if (w.line < 1 || w.message.empty()) std::abort();
        batch_.warning(w);
    }
    void record(const quorvex::Melt& melt, const quorvex::RecordResults& results) override {
        titles.push_back(melt.title);
        if (titles.size() == 1) {
            batch_.target(melt, quorvex::solvetarget(melt, fuzztarget));
            batch_.record(melt, results);
        } else {
            csv_.record(melt, results);
        }
    }
    std::ostringstream warnings, table, csv;
    std::vector<std::string> titles;

private:
    CsvExport csv_{csv};
    BatchObserver batch_{"fuzz.txt", warnings, table, fuzztarget};
};

std::size_t count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t p = text.find(part); p != std::string_view::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

void require(bool ok) {
    if (!ok) std::abort();
}

// What goes to a terminal holds no control byte but its line ends.
void requireshowable(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        require(c == '\n' || (u >= 32 && u != 127));
    }
}

// The export read back as RFC 4180 asks: rows ended by CR LF, fields quoted
// when they hold a comma, a quote or a line end.
std::vector<std::vector<std::string>> readcsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t i = 0;
    while (i < text.size()) {
        std::vector<std::string> row;
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                for (++i;; ++i) {
                    require(i < text.size());
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            ++i;
                        } else {
                            ++i;
                            break;
                        }
                    } else {
                        field += text[i];
                    }
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '"' && text[i] != '\n')
                    field += text[i++];
            }
            row.push_back(std::move(field));
            require(i < text.size());
            if (text[i] == ',') {
                ++i;
                continue;
            }
            require(text.compare(i, 2, "\r\n") == 0);
            i += 2;
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A title's cell: the title behind a quote when a spreadsheet would take it
// for a formula, cut past CsvExport::longesttitle bytes with a mark.
void requiretitle(const std::string& cell, const std::string& title) {
    std::string_view rest = cell;
    if (!title.empty() && std::string_view("=+-@\t\r").find(title[0]) != std::string_view::npos) {
        require(!rest.empty() && rest[0] == '\'');
        rest.remove_prefix(1);
    }
    if (title.size() <= CsvExport::longesttitle) return require(rest == title);
    const std::string_view mark = "...[cut]";
    require(rest.size() >= mark.size() && rest.substr(rest.size() - mark.size()) == mark);
    rest.remove_suffix(mark.size());
    require(rest.size() + 3 >= CsvExport::longesttitle && rest.size() <= CsvExport::longesttitle);
    require(std::string_view(title).substr(0, rest.size()) == rest);
}

// Every number cell empty (no number) or a number that reads back whole.
void requirenumber(const std::string& cell) {
    if (cell.empty()) return;
    char* end = nullptr;
    const double v = std::strtod(cell.c_str(), &end);
    require(end == cell.c_str() + cell.size() && !std::isnan(v));
}

// Every record the observer saw has its rows, each with as many fields as
// the header and its title intact: own, the target's (first record, one per
// ratio that meets it) and the eleven table ratios.
void checkcsv(const std::string& text, const std::vector<std::string>& titles) {
    const auto rows = readcsv(text);
    require(!rows.empty() && rows[0][0] == "title" && rows[0][2] == "target");
    std::size_t next = 1;
    for (std::size_t record = 0; record < titles.size(); ++record) {
        std::vector<std::string> kinds{"own"};
        for (std::size_t t = next + 1; record == 0 && t < rows.size() && rows[t][1] == "target"; ++t)
            kinds.push_back("target");
        kinds.insert(kinds.end(), quorvex::tablerows, "table");
        for (const std::string& kind : kinds) {
            require(next < rows.size());
            const auto& row = rows[next++];
            require(row.size() == rows[0].size());
            requiretitle(row[0], titles[record]);
            require(row[1] == kind);
            require(row[2] == (kind == "target" ? "QFM+0.5" : ""));
            // Numbers up to the last column, which holds the record's diagnostics.
            for (std::size_t f = 3; f + 1 < row.size(); ++f) requirenumber(row[f]);
        }
    }
    require(next == rows.size());
}

}  // namespace

bool fuzzrun(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream in(input);
    CappedReport report;
    std::ostream out(&report);
    out.exceptions(std::ios::badbit);
    Observer observer;
    writeheader(out);
    bool whole = true;
    try {
        runfile(in, "fuzz.txt", out, &observer);
    } catch (const RunError&) {
        whole = false;
    }
    requireshowable(observer.warnings.str());
    requireshowable(observer.table.str());
    checkcsv(observer.csv.str(), observer.titles);
    // A whole report: a block and a table per record the observer saw.
    if (whole) require(count(report.text, "\nResults of changing Fe3/FeT ratio:\n") == observer.titles.size());
    return whole;
}
