#pragma once
// Where a run's melts come from: a composition file or a spreadsheet, read
// record by record.
#include <cstdint>
#include <optional>
#include <string>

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
};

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
