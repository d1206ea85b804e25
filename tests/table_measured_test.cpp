// A spreadsheet of experiments: the log fO2 measured with each melt, given as
// such or as the offset from a named buffer, and the oxides the thermodynamic
// model leaves out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/crosschecks.h"
#include "run/meltsource.h"
#include "run/tablesource.h"
#include "tabletext.h"
#include "table/headers.h"
#include "table/tableerror.h"
#include "table/tablerecords.h"

namespace {

using quorvex::Buffer;

TEST(Measured, HeadersOfAMeasuredLogfo2) {
    const struct {
        std::string header;
        std::optional<Buffer> from;
    } cases[] = {
        {"logfO2", {}},  {"log10fO2", {}}, {"log_fO2", {}}, {"fO2_log", {}}, {"logfO2 ", {}},
        {"dIW", Buffer::frostiw}, {"\u0394FROSTQFM", Buffer::frostqfm}, {"delta_ONEILLQFM", Buffer::oneillqfm},
        {"delFROSTNNO", Buffer::frostnno}, {"d MH", Buffer::frostmh},
        // The increment sign, which looks the same as the capital delta
        {"\u2206IW", Buffer::frostiw}, {"\u2206FROSTQFM", Buffer::frostqfm},
    };
    for (const auto& c : cases) {
        const ColumnMeaning m = classifyheader(c.header);
        EXPECT_EQ(m.quantity, Quantity::measuredlogfo2) << c.header;
        EXPECT_EQ(m.from, c.from) << c.header;
    }
    for (const char* other : {"fO2", "log", "dSiO2", "diwx", "DelQFMx"})
        EXPECT_EQ(classifyheader(other).quantity, Quantity::none) << other;
}

TEST(Measured, AnOffsetThatDoesNotSayFromWhoseBufferIsRefused) {
    for (const char* header : {"dQFM", "\u0394FMQ", "delta NNO", "DelQFM", "\u2206QFM", "\u2206NNO"}) {
        try {
            mapcsv(std::string("SiO2,") + header + "\n50,1\n");
            ADD_FAILURE() << header << ": no error";
        } catch (const TableError& e) {
            EXPECT_NE(std::string(e.what()).find("without saying whose: name it by the buffer's parametrisation"),
                      std::string::npos) << e.what();
        }
    }
}

// Reads the one row of a small table into its melt, as a run does.
quorvex::Melt onemelt(const std::string& csv, std::vector<RowMessage>* warnings = nullptr) {
    const TableRecords read = recordsof(csv);
    EXPECT_TRUE(read.errors.empty()) << csv;
    if (warnings) *warnings = read.warnings;
    return meltof(recordvalues(read.records.at(0), {}));
}

TEST(Measured, ReadWithoutAWarningForItsSignAndTakenFromTheBufferAtTheMeltsConditions) {
    std::vector<RowMessage> warnings;
    const quorvex::Melt absolute = onemelt("SiO2,FeO,Fe2O3,P_kbar,T_C,logfO2\n50,8,2,1,1200,-8.5\n", &warnings);
    EXPECT_EQ(absolute.measuredlogfo2, -8.5);
    EXPECT_TRUE(warnings.empty());
    const quorvex::Melt offset = onemelt("SiO2,FeO,Fe2O3,P_kbar,T_C,dFROSTQFM\n50,8,2,1,1200,-1.25\n");
    // Frost (1991) QFM, beta quartz, at 1473.15 K and 1000 bar.
    EXPECT_NEAR(offset.measuredlogfo2, -25096.3 / 1473.15 + 8.735 + 0.110 * 999 / 1473.15 - 1.25, 1e-12);
    EXPECT_TRUE(std::isnan(onemelt("SiO2,FeO,Fe2O3,P_kbar,T_C,logfO2\n50,8,2,1,1200,\n").measuredlogfo2));
}

TEST(Measured, MinorOxidesScaledWithTheTwelveAndLeftOutOfThem) {
    const quorvex::Melt melt = onemelt("SiO2,FeO,Fe2O3,P2O5,NiO,P_kbar,T_C\n45,3,2,0.4,0.1,1,1200\n");
    // The twelve sum to 50 wt % and are normalised to 100: P2O5 and NiO double with them.
    EXPECT_DOUBLE_EQ(melt.oxidewt[SiO2], 90);
    EXPECT_DOUBLE_EQ(melt.minorwt[quorvex::P2O5], 0.8);
    EXPECT_DOUBLE_EQ(melt.minorwt[quorvex::NiO], 0.2);
}

}  // namespace
