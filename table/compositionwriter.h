#pragma once
// Records read from a spreadsheet written as the equivalent composition file.
#include <ostream>
#include <string>
#include <vector>

#include "table/compositionnumbers.h"
#include "table/headers.h"
#include "table/tablerecords.h"

// Writes a names line with the twelve oxides in oxide order, then per record
// its title line and its number line (pressure in kbar, temperature in °C, the
// oxides in wt %, separated by tabs), then, at finish, the end marker. Every
// number is written with compositiontext, so that a run reads back the
// records' very doubles.
class CompositionWriter {
public:
    explicit CompositionWriter(std::ostream& out) : out_(out) {
        for (int k = 1; k <= oxidecount; ++k) out_ << (k > 1 ? "\t" : "") << oxidenames[k];
        out_ << '\n';
    }

    // wt by oxide index 1..12.
    template <class Oxides>
    void write(const std::string& title, double P, double celsius, const Oxides& wt) {
        out_ << title << '\n' << compositiontext(P) << '\t' << compositiontext(celsius);
        for (int k = 1; k <= oxidecount; ++k) out_ << '\t' << compositiontext(wt[k]);
        out_ << '\n';
    }

    void finish() { out_ << "*\n"; }

private:
    std::ostream& out_;
};

// The records, every one with its pressure and temperature (requireconditions),
// as a whole composition file.
void writecomposition(std::ostream& out, const std::vector<TableRecord>& records);
