// Total iron split at a ferric ratio: the run reads the same ratio back from
// the record, and the same total iron.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/iron.h"
#include "table/compositionnumbers.h"
#include "tabletext.h"
#include "table/headers.h"
#include "table/ironsplit.h"
#include "table/tablerecords.h"

namespace {

// The record's own Fe3+/FeTot as the run computes it: zeroes negative
// amounts, normalises to 100 in oxide order, floors a trace of Fe2O3, then the
// ratio in extended precision with the run's FeO factor.
double ownratio(const TableRecord& r) {
    std::array<double, oxidecount + 1> wt = r.oxidewt;
    double sum = 0;
    for (int k = 1; k <= oxidecount; ++k) {
        wt[k] = wt[k] > 0 ? wt[k] : 0;
        sum += wt[k];
    }
    for (int k = 1; k <= oxidecount; ++k) wt[k] = wt[k] * 100 / sum;
    if (wt[Fe2O3] < 1e-5) wt[Fe2O3] = 1e-6;
    const double feo = wt[FeO], fe2o3 = wt[Fe2O3];
    return static_cast<double>(fe2o3 / (feo * 1.1114L + fe2o3));
}

TEST(IronSplit, RunReadsTheRatioBack) {
    const double totals[] = {0.05, 1.6, 6.8, 9.45, 10.9, 14.8, 30, 85.123456789};
    const double ratios[] = {0.001, 0.005, 0.01, 0.02, 0.1, 0.12, 0.15, 1.0 / 3, 0.5, 0.8, 0.95, 0.999, 1};
    for (const char* column : {"FeOT", "Fe2O3T"})
        for (double total : totals)
            for (double r : ratios) {
                const std::string csv = std::string("SiO2,TiO2,Al2O3,") + column + ",MgO,CaO,Na2O,K2O,Fe3FeT\n" +
                                        "50.2,1.6,14.9," + compositiontext(total) + ",7.7,11.4,2.7,0.16," +
                                        compositiontext(r) + "\n";
                const TableRecords read = recordsof(csv);
                ASSERT_EQ(read.records.size(), 1u);
                EXPECT_NEAR(ownratio(read.records[0]), r, 1e-12) << column << " " << total << " " << r;
            }
}

TEST(IronSplit, KeepsTotalIronAsTheRunCountsIt) {
    for (double feotot : {0.5, 8.1, 9.45, 20.0})
        for (double r : {0.0, 0.02, 0.15, 0.5, 1.0}) {
            const IronSplit split = splitiron(feotot, r);
            const long double runtotal = split.fe2o3 / fe2o3perfeo + split.feo;
            EXPECT_NEAR(static_cast<double>(runtotal), feotot, feotot * 1e-15) << feotot << " " << r;
            if (r > 0 && r < 1) {
                EXPECT_NEAR(static_cast<double>(split.fe2o3 / (split.feo * ownratiofactor + split.fe2o3)), r, 1e-15);
            }
        }
}

TEST(IronSplit, Fe2O3TotalCountedAsFeOByTheRunsFactor) {
    const TableRecords read = recordsof("SiO2,Fe2O3T,Fe3FeT\n50,11.1114,0\n");
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].oxidewt[FeO], 10);  // 11.1114 / 1.11114 to 13 digits
    EXPECT_EQ(read.records[0].oxidewt[Fe2O3], 0);
}

}  // namespace
