#pragma once
// Where a run's melts come from: a composition file or a spreadsheet, read
// record by record.
#include <cstdint>
#include <optional>
#include <string>

#include "model/buffers.h"
#include "model/melt.h"
#include "run/inputwarnings.h"

// A record as read, before makemelt normalises it.
struct RecordValues {
    std::string title;
    double P = 0;        // kbar
    double celsius = 0;  // °C
    quorvex::OxideValues wt;
    quorvex::Origin origin;
    quorvex::Deviations deviations = {};  // the record's own uncertainties, where its source gives them
    quorvex::MinorValues minorwt = {};   // wt %, as read, of the oxides the thermodynamic model leaves out
    // A log fO2 measured on the melt, or its offset from `measuredfrom`; none for NaN.
    double measured = NAN;
    std::optional<quorvex::Buffer> measuredfrom = {};
};

// The melt of a record: makemelt, with its uncertainties and its measured log
// fO2, an offset taken from the buffer at the melt's P and T.
quorvex::Melt meltof(RecordValues v);

class MeltSource {
public:
    virtual ~MeltSource() = default;
    // The next record as read, or nothing after the last.
    virtual std::optional<RecordValues> nextvalues() = 0;
    // The next record: makemelt of nextvalues().
    std::optional<quorvex::Melt> next();
    // Bytes of the input read so far, for progress.
    virtual std::uint64_t bytesread() const = 0;
    // Where the warnings of the records read from now on go.
    void warnto(WarningSink warn);

protected:
    explicit MeltSource(WarningSink warn) { warnto(std::move(warn)); }
    WarningSink warn_;
};
