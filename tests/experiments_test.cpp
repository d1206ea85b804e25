// Every model against the 1 bar experiments with measured Fe3+/Fe2+ that
// Borisov et al. (2018) calibrated their equation 4 on: the compilation as
// published with the MagmaPandas benchmarks (TDGerve/MagmaPandas,
// docs/source/notebooks/benchmarks/data/Fe3Fe2/Fe3Fe2_borisov2018.csv),
// converted to wt % by scripts/borisov2018data.py
// (tests/fixtures/experiments/README). The residual is each model's log fO2
// at the measured ratio minus the log fO2 of the experiment.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/evaluate.h"
#include "model/inrange.h"
#include "model/modelerror.h"
#include "model/residuals.h"
#include "run/tablesource.h"
#include "table/headers.h"
#include "table/tablefile.h"
#include "table/tablescan.h"

namespace {

using namespace quorvex;

const std::string compilation = QUORVEX_SOURCE_DIR "/tests/fixtures/experiments/borisov2018.csv";

struct Expected {
    const char* source;  // the compilation's ref; "all" for every row
    std::size_t model;   // in comparednames() order: V2018, KC1991, B2018, ON2018
    long n;
    double mean, sd, rmse;
};

// As measured by this program when the data were added, to 0.001: a change
// in any model or in the reading of the spreadsheet shows here.
const Expected expected[] = {
    {"b2013", 0, 43, -0.715, 0.583, 0.918},
    {"b2013", 1, 43, -0.282, 0.572, 0.632},
    {"b2013", 2, 43, -0.003, 0.110, 0.108},
    {"b2013", 3, 43, -0.121, 0.174, 0.210},
    {"b2015", 0, 67, -0.195, 0.278, 0.338},
    {"b2015", 1, 67, 0.147, 0.509, 0.526},
    {"b2015", 2, 67, -0.043, 0.276, 0.277},
    {"b2015", 3, 67, -0.092, 0.371, 0.380},
    {"b2017", 0, 54, -0.143, 0.420, 0.440},
    {"b2017", 1, 54, 0.288, 0.297, 0.412},
    {"b2017", 2, 54, 0.015, 0.105, 0.105},
    {"b2017", 3, 54, -0.048, 0.317, 0.318},
    {"b2018", 0, 31, -0.548, 0.267, 0.607},
    {"b2018", 1, 31, 0.112, 0.377, 0.387},
    {"b2018", 2, 31, -0.038, 0.255, 0.254},
    {"b2018", 3, 31, -0.249, 0.259, 0.357},
    {"KC1988_1991", 0, 70, 0.018, 0.781, 0.776},
    {"KC1988_1991", 1, 70, 0.363, 0.449, 0.575},
    {"KC1988_1991", 2, 70, 0.165, 0.405, 0.435},
    {"KC1988_1991", 3, 70, 0.550, 0.680, 0.871},
    {"K1983", 0, 40, -0.725, 0.397, 0.824},
    {"K1983", 1, 40, 0.506, 0.383, 0.632},
    {"K1983", 2, 40, 0.165, 0.300, 0.339},
    {"K1983", 3, 40, -0.175, 0.313, 0.355},
    {"S1980", 0, 52, -0.316, 0.540, 0.621},
    {"S1980", 1, 52, -0.181, 0.523, 0.549},
    {"S1980", 2, 52, -0.085, 0.496, 0.498},
    {"S1980", 3, 52, 0.428, 0.433, 0.606},
    {"T1980", 0, 61, -0.323, 0.578, 0.658},
    {"T1980", 1, 61, -0.072, 0.553, 0.554},
    {"T1980", 2, 61, -0.048, 0.517, 0.515},
    {"T1980", 3, 61, 0.500, 0.446, 0.667},
    {"M1995", 0, 17, -1.153, 0.480, 1.244},
    {"M1995", 1, 17, -0.568, 0.584, 0.802},
    {"M1995", 2, 17, -0.395, 0.522, 0.642},
    {"M1995", 3, 17, -0.816, 0.451, 0.926},
    {"all", 0, 435, -0.349, 0.597, 0.691},
    {"all", 1, 435, 0.090, 0.548, 0.555},
    {"all", 2, 435, 0.002, 0.379, 0.378},
    {"all", 3, 435, 0.112, 0.556, 0.567},
};

// The residuals of every row by source, and of all rows, with further sets
// for the rows without P2O5 and for those within the model's range.
struct Tallies {
    std::map<std::string, std::array<ResidualTally, comparedmodels>> bysource;
    std::array<ResidualTally, comparedmodels> pfree, inrange;
    long rows = 0;
};

Tallies tallyall() {
    const std::unique_ptr<TableRows> table = opentable(compilation);
    const HeaderMap map = mapheaders(scanrows(*table));
    std::size_t sourcecolumn = 0;
    while (map.headers[sourcecolumn] != "Source") ++sourcecolumn;
    std::map<long, std::string> sources;
    table->rewind();
    for (TableRow row; table->next(row);)
        for (const TableCell& cell : row.cells)
            if (cell.column == sourcecolumn) sources[row.number] = cell.text;

    Tallies t;
    TableSource rows(compilation, {}, {});
    while (std::optional<Melt> melt = rows.next()) {
        ++t.rows;
        const RecordResults results = evaluaterecord(*melt);
        const PerModel r = residuals(*melt, results.own.logfo2);
        for (const std::string& group : {sources.at(melt->origin.line), std::string("all")})
            for (std::size_t i = 0; i < comparedmodels; ++i) t.bysource[group][i].add(r[i]);
        if (melt->minorwt[P2O5] == 0)
            for (std::size_t i = 0; i < comparedmodels; ++i) t.pfree[i].add(r[i]);
        if (inrange(*melt, results))
            for (std::size_t i = 0; i < comparedmodels; ++i) t.inrange[i].add(r[i]);
    }
    rows.raiseskipped();
    return t;
}

const Tallies& tallies() {
    static const Tallies t = tallyall();
    return t;
}

TEST(Experiments, EveryRowOfTheCompilationIsReadWithItsMeasurement) {
    EXPECT_EQ(tallies().rows, 435);
    EXPECT_EQ(tallies().bysource.size(), 10u);  // nine sources and all
}

TEST(Experiments, EachModelsResidualsBySourceAndOverall) {
    const auto names = comparednames();
    for (const Expected& e : expected) {
        const ResidualStats s = tallies().bysource.at(e.source)[e.model].stats();
        const std::string what = std::string(names[e.model]) + " on " + e.source;
        EXPECT_EQ(s.n, e.n) << what;
        EXPECT_NEAR(s.mean, e.mean, 0.0015) << what;
        EXPECT_NEAR(s.sd, e.sd, 0.0015) << what;
        EXPECT_NEAR(s.rmse, e.rmse, 0.0015) << what;
    }
}

TEST(Experiments, BorisovEquation4FitsItsOwnCalibrationWithoutP2O5) {
    // The fit's statistics on its P-free rows: mean residual about -0.02 and
    // sd about 0.33 log units. A temperature off by 0.15 K or a basis with
    // MnO would not move these; a wrong coefficient or sign would.
    const ResidualStats s = tallies().pfree[2].stats();
    EXPECT_EQ(s.n, 258);
    EXPECT_NEAR(s.mean, -0.02, 0.01);
    EXPECT_NEAR(s.sd, 0.33, 0.01);
}

// The draws' default model errors are the residuals' sd of the validation,
// over every experiment and over those in the model's range, to the 0.001 they
// are given to.
TEST(Experiments, ModelErrorsAreTheValidationsSd) {
    const struct {
        ValidationSet set;
        const std::array<ResidualTally, comparedmodels>& tallies;
        long n;
    } cases[] = {
        {ValidationSet::whole, tallies().bysource.at("all"), 435},
        {ValidationSet::inrange, tallies().inrange, 294},
    };
    const auto names = comparednames();
    for (const auto& c : cases)
        for (std::size_t i = 0; i < comparedmodels; ++i) {
            const ResidualStats s = c.tallies[i].stats();
            EXPECT_EQ(s.n, c.n) << names[i];
            EXPECT_NEAR(validationsd(c.set)[i], s.sd, 0.0005) << names[i];
        }
}

}  // namespace
