// Header rows of spreadsheets of analyses, as papers, tools and databases write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tabletext.h"
#include "table/headers.h"
#include "table/tableerror.h"

namespace {

// Runs header cells and whole tables of text through the header code and compares the outcome with
// lists of cases. A single cell goes through classifyheader to a ColumnMeaning, and a value
// through convertunit. A whole table goes through mapcsv, which gives a HeaderMap or throws
// TableError when the header or its oxide columns cannot be used; mappingsummary then puts a map
// into words for the user. The tests share no state. Column numbers in a map count from 0, while
// the text for users counts from 1.
std::string shown(const ColumnMeaning& m) {
    // Meanings are compared as text, quantity/oxide/unit/spread, so that a failed case prints both
    // sides as numbers. The buffer of an offset, the member from, is not in the string; the tests
    // of measured log fO2 compare it by itself.
    return std::to_string(static_cast<int>(m.quantity)) + "/" + std::to_string(m.oxide) + "/" +
           std::to_string(static_cast<int>(m.unit)) + "/" + std::to_string(static_cast<int>(m.spread));
}

TEST(Headers, Classified) {
    using Q = Quantity;
    using U = Unit;
    using S = Spread;
    // The degree sign as a single Latin-1 byte is written as two adjacent literals because C is a
    // hexadecimal digit: in one literal the escape would run on and take the C with it.
    const struct {
        std::string header;
        // Members left out take their defaults, and {} alone is what a header not understood
        // gives. An oxide in wt % carries no unit, so 'SiO2 (wt%)' equals plain SiO2, whereas
        // 'SiO2_molpct' gives {}. Fe3Fe2 carries fe3perfe2, since it must be converted before it
        // can serve as Fe3+/FeTot. An uncertainty keeps the quantity and unit it belongs to and
        // differs in its spread; '_1sd' is absolute like '_sd', but '_2sd' is not understood.
        ColumnMeaning meaning;
    } cases[] = {
        {"SiO2", {Q::oxide, SiO2}}, {"sio2", {Q::oxide, SiO2}}, {"SIO2", {Q::oxide, SiO2}},
        {"\"SiO2\"", {Q::oxide, SiO2}}, {" 'TiO2' ", {Q::oxide, TiO2}}, {"SiO2_Liq", {Q::oxide, SiO2}},
        {"Al2O3_liq", {Q::oxide, Al2O3}}, {"SiO2 (wt%)", {Q::oxide, SiO2}}, {"SiO2 (wt.%)", {Q::oxide, SiO2}},
        {"SiO2 wt%", {Q::oxide, SiO2}}, {"SiO2wt%", {Q::oxide, SiO2}}, {"SiO2 [wt%]", {Q::oxide, SiO2}},
        {"sio2(wt%)", {Q::oxide, SiO2}}, {"SiO2_Liq (wt%)", {Q::oxide, SiO2}}, {"Cr2O3", {Q::oxide, Cr2O3}},
        {"Fe2O3", {Q::oxide, Fe2O3}}, {"FeO", {Q::oxide, FeO}}, {"MnO", {Q::oxide, MnO}}, {"MgO", {Q::oxide, MgO}},
        {"CaO", {Q::oxide, CaO}}, {"Na2O", {Q::oxide, Na2O}}, {"K2O", {Q::oxide, K2O}}, {"H2O", {Q::oxide, H2O}},
        // total iron and the ferric ratio
        {"FeOT", {Q::feototal}}, {"FeOt", {Q::feototal}}, {"FeO*", {Q::feototal}}, {"FeOtot", {Q::feototal}},
        {"FeOtotal", {Q::feototal}}, {"FeO_T", {Q::feototal}}, {"FeOt_Liq", {Q::feototal}},
        {"FeOT (wt%)", {Q::feototal}}, {"Fe2O3T", {Q::fe2o3total}}, {"fe2o3t", {Q::fe2o3total}},
        {"Fe2O3*", {Q::fe2o3total}}, {"Fe3FeT", {Q::ferricratio}}, {"Fe3Fet", {Q::ferricratio}},
        {"Fe3Fet_Liq", {Q::ferricratio}}, {"Fe3+/FeT", {Q::ferricratio}}, {"Fe3+/\u03a3Fe", {Q::ferricratio}},
        {"Fe3/FeT", {Q::ferricratio}}, {"Fe3Fe2", {Q::ferricratio, 0, U::fe3perfe2}},
        {"Fe3/Fe2", {Q::ferricratio, 0, U::fe3perfe2}}, {"Fe3+/Fe2+", {Q::ferricratio, 0, U::fe3perfe2}},
        {"Fe3Fe2_Liq", {Q::ferricratio, 0, U::fe3perfe2}},
        {"Fe3Fe2_sd", {Q::ferricratio, 0, U::fe3perfe2, S::absolute}},
        // names
        {"Sample", {Q::name}}, {"Sample_ID", {Q::name}}, {"Sample ID", {Q::name}}, {"Sample_ID_Liq", {Q::name}},
        {"sample name", {Q::name}}, {"Label", {Q::name}}, {"Name", {Q::name}}, {"ID", {Q::name}},
        // pressure and temperature with their units
        {"P_kbar", {Q::pressure, 0, U::kbar}}, {"P (kbar)", {Q::pressure, 0, U::kbar}},
        {"P_MPa", {Q::pressure, 0, U::MPa}}, {"P (GPa)", {Q::pressure, 0, U::GPa}}, {"P_bar", {Q::pressure, 0, U::bar}},
        {"Pressure (MPa)", {Q::pressure, 0, U::MPa}}, {"pressure_kbar", {Q::pressure, 0, U::kbar}},
        {"P", {Q::pressure, 0, U::none}}, {"Pressure", {Q::pressure, 0, U::none}},
        {"T_C", {Q::temperature, 0, U::celsius}}, {"T (\u00b0C)", {Q::temperature, 0, U::celsius}},
        {"T (\u00baC)", {Q::temperature, 0, U::celsius}}, {"T (\xb0" "C)", {Q::temperature, 0, U::celsius}},
        {"T_K", {Q::temperature, 0, U::kelvin}}, {"T (K)", {Q::temperature, 0, U::kelvin}},
        {"Temperature (\u00b0C)", {Q::temperature, 0, U::celsius}}, {"T", {Q::temperature, 0, U::none}},
        // uncertainties
        {"SiO2_sd", {Q::oxide, SiO2, U::none, S::absolute}}, {"SiO2_rsd", {Q::oxide, SiO2, U::none, S::relative}},
        {"SiO2_err", {Q::oxide, SiO2, U::none, S::absolute}}, {"SiO2_Err", {Q::oxide, SiO2, U::none, S::absolute}},
        {"SiO2_1sd", {Q::oxide, SiO2, U::none, S::absolute}}, {"SiO2_Liq_sd", {Q::oxide, SiO2, U::none, S::absolute}},
        {"SiO2_sd_Liq", {Q::oxide, SiO2, U::none, S::absolute}}, {"FeOT_sd", {Q::feototal, 0, U::none, S::absolute}},
        {"Fe3FeT_rsd", {Q::ferricratio, 0, U::none, S::relative}},
        {"P_kbar_sd", {Q::pressure, 0, U::kbar, S::absolute}}, {"T_K_err", {Q::temperature, 0, U::kelvin, S::absolute}},
        // the names the export and the Python frames give
        {"SiO2_wtpct", {Q::oxide, SiO2}}, {"FeOT_wtpct", {Q::feototal}}, {"P2O5_wtpct", {Q::minoroxide, quorvex::P2O5}},
        {"SiO2_wtpct_sd", {Q::oxide, SiO2, U::none, S::absolute}}, {"Fe3_FeTot", {Q::ferricratio}},
        {"title", {Q::name}}, {"logfO2_measured", {Q::measuredlogfo2}}, {"SiO2_molpct", {}},
        {"Fe3_FeTot_KC1991", {}}, {"logfO2_B2018", {}}, {"O_value", {}}, {"residual_V2018", {}},
        // not understood
        // beside the twelve
        {"P2O5", {Q::minoroxide, quorvex::P2O5}}, {"NiO (wt%)", {Q::minoroxide, quorvex::NiO}},
        {"LOI", {}}, {"Latitude", {}}, {"Total", {}}, {"", {}}, {"Sample_sd", {}}, {"SiO2_2sd", {}},
        {"Ti", {}}, {"Tc", {Q::temperature, 0, U::celsius}}, {"SiO", {}}, {"FeO2", {}}, {"liq", {}},
        {"Fe3+", {}}, {"T (F)", {}}, {"P (psi)", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(classifyheader(c.header)), shown(c.meaning)) << c.header;
}

// Values end in kbar, °C or Fe3+/FeTot: 500 MPa / 100, 0.5 GPa x 10 and 5000 bar / 1000 give 5
// kbar, and a ratio r of Fe3+ to Fe2+ gives r / (1 + r), so 0.25 / 1.25 = 0.2 and 1 / 2 = 0.5.
// Values already in kbar or °C come back unchanged.
TEST(Headers, UnitsConverted) {
    const struct {
        double value;
        Unit unit;
        // The comparison is exact. The kelvin case is therefore written as the subtraction itself,
        // which rounds as the conversion does, rather than as 1200.
        double converted;
    } cases[] = {
        {5, Unit::kbar, 5}, {500, Unit::MPa, 5}, {0.5, Unit::GPa, 5}, {5000, Unit::bar, 5},
        {1200, Unit::celsius, 1200}, {1473.15, Unit::kelvin, 1473.15 - 273.15}, {273.15, Unit::kelvin, 0},
        {0.25, Unit::fe3perfe2, 0.2}, {0, Unit::fe3perfe2, 0}, {1, Unit::fe3perfe2, 0.5},
    };
    for (const auto& c : cases) EXPECT_EQ(convertunit(c.value, c.unit), c.converted) << c.value;
}

// A header that cannot be used stops the whole table, so most cases need no data rows. Without
// rows a column does not count as empty: 'P' without its unit is refused here, but ignored in
// EmptyColumnsAreAbsent, where its cells are blank.
TEST(Headers, RefusedWithWhatAHeaderNeeds) {
    const struct {
        std::string csv;
        // An uncertainty or a minor oxide does not make a header, so 'SiO2_sd' with 'P2O5' names
        // no oxide. The seven empty cells after 'Table S1' are shown as a single ''. Two absolute
        // uncertainties of SiO2 are an ordinary clash, while a relative and an absolute one of FeO
        // have a message of their own.
        std::string message;
    } cases[] = {
        {"", "the table is empty: it needs a header row naming the oxides and a row per analysis"},
        {"Sample,Rock,Lat\nA,basalt,3\n",
         "the first row ('Sample', 'Rock', 'Lat') names no oxide. The first row is the header: it names each column, "
         "with the oxides in wt % as SiO2, TiO2, Al2O3, Cr2O3, Fe2O3, FeO, MnO, MgO, CaO, Na2O, K2O, H2O (total iron "
         "may be FeOT), pressure and temperature with their units as P_kbar and T_C, and the sample name as Sample; "
         "then comes one row per analysis"},
        {"Table S1,,,,,,,\nSample,SiO2\n", "the first row ('Table S1', '') names no oxide."},
        {"SiO2_sd,P2O5\n1,2\n", "the first row ('SiO2_sd', 'P2O5') names no oxide."},
        {"SiO2,P,T_C\n", "column 'P' gives the pressure without its unit: name it P_kbar, P_MPa, P_GPa or P_bar"},
        {"SiO2,P_kbar,Temperature\n", "column 'Temperature' gives the temperature without its unit: name it T_C or T_K"},
        {"SiO2,MgO,SiO2_Liq\n", "columns 'SiO2' and 'SiO2_Liq' both give SiO2"},
        {"SiO2,P_kbar,P_MPa\n", "columns 'P_kbar' and 'P_MPa' both give pressure"},
        {"SiO2,FeOT,FeO*\n", "columns 'FeOT' and 'FeO*' both give total iron as FeO"},
        {"SiO2,SiO2_sd,SiO2_err\n", "columns 'SiO2_sd' and 'SiO2_err' both give SiO2 uncertainty, absolute"},
        {"SiO2,FeO,FeO_rsd,FeO_1sd\n", "columns 'FeO_rsd' and 'FeO_1sd' give an absolute and a relative uncertainty of the same quantity"},
    };
    for (const auto& c : cases) {
        try {
            mapcsv(c.csv);
            ADD_FAILURE() << c.csv << ": no error";
        } catch (const TableError& e) {
            // Cutting the message to the length of the expected text lets a case give just the
            // beginning; a message shorter than expected still differs.
            EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.csv;
        }
    }
}

// The export's layout, told by a column only the export writes, however few
// of its columns are kept, and read back as the melt of each row: its own log
// fO2 and offsets are results beside the measurement it names
// logfO2_measured, its FeO and Fe2O3 the split of its total iron at its ratio.
// A table of analyses keeps them as given, whatever it names its measurement.
TEST(Headers, ExportReadsBackAsItsMelts) {
    const struct {
        std::string csv;
        // In the first case the total iron and the ratio are both there, so FeO_wtpct in column 7
        // is not mapped; in the second, without them, FeO stays at column 1. The fourth has a
        // total but no ratio, and FeO in column 2 is kept.
        int measured, feo;  // columns, -1: none
        // The name title does not make the export: 'title,FeO,Fe2O3,dFROSTQFM' is a table of
        // analyses, and so is one with logfO2_measured beside plain oxides. In the export's layout
        // dQFM passes as a result to ignore, though mapcsv refuses it in a table of analyses for
        // not saying whose buffer it is.
        bool exportlayout;
    } cases[] = {
        {"title,P_kbar,T_C,Fe3_FeTot,logfO2,dQFM,dFROSTQFM,FeO_wtpct,Fe2O3_wtpct,FeOT_wtpct,logfO2_measured,logfO2_sd\n",
         10, -1, true},
        {"title,FeO_wtpct,Fe2O3_wtpct,logfO2,logfO2_measured\n", 4, 1, true},
        {"title,FeOT_wtpct,Fe3_FeTot,logfO2\n", -1, -1, true},
        {"title,SiO2_wtpct,FeO_wtpct,Fe2O3_wtpct,FeOT_wtpct,logfO2_measured\n", 5, 2, true},  // no ratio to split by
        // With its empty columns dropped (logfO2_measured among them), or its unnamed offsets.
        {"title,row,P_kbar,T_C,Fe3_FeTot,logfO2,dQFM,dNNO,dCCO,O_value,FeO_wtpct,FeOT_wtpct,dFROSTQFM,logfO2_KC1991\n",
         -1, -1, true},
        {"title,P_kbar,T_C,Fe3_FeTot,logfO2,FeOT_wtpct,SiO2_molpct,dFROSTQFM,dIW\n", -1, -1, true},
        {"title,SiO2,logfO2,residual_V2018\n", -1, -1, true},
        // A table of analyses: its measurement, by whatever name, and its own iron.
        {"title,FeO,Fe2O3,dFROSTQFM\n", 3, 1, false},
        {"Sample,SiO2,FeO,Fe2O3,FeOT,P_kbar,T_C,logfO2_measured\n", 7, 2, false},
        {"Sample,SiO2,FeO,Fe2O3,FeOT,Fe3FeT,logfO2\n", 6, 2, false},
        {"Sample,SiO2_Liq,FeOt_Liq,Fe3Fet_Liq,logfO2\n", 4, -1, false},
    };
    for (const auto& c : cases) {
        const HeaderMap map = mapcsv(c.csv);
        EXPECT_EQ(map.find(Quantity::measuredlogfo2), c.measured) << c.csv;
        EXPECT_EQ(map.find(Quantity::oxide, FeO), c.feo) << c.csv;
        EXPECT_EQ(map.exportlayout, c.exportlayout) << c.csv;
        EXPECT_EQ(mappingsummary(map).starts_with("laid out as the export"), c.exportlayout) << mappingsummary(map);
    }
}

TEST(Headers, SampleNameColumn) {
    const struct {
        std::string csv;
        // A header that means a name wins, the leftmost if there are several; otherwise the first
        // column with text in its cells serves. Numbers and marks are passed over, such as 12.5,
        // '-' and '<0.01', while 'basalt' counts even below an n.d.
        int column;  // -1: none
        bool fromtext;
    } cases[] = {
        {"SiO2,Sample\n50,A\n", 1, false},
        {"Sample,ID,SiO2\nA,1,50\n", 0, false},  // the first so named
        {"Lat,Rock,SiO2\n12.5,basalt,50\n", 1, true},
        {"Lat,Rock,SiO2\n12.5,n.d.,50\n-,basalt,50\n", 1, true},  // marks are no text
        {"Lat,SiO2\n12.5,50\n", -1, false},
        {",SiO2\nA,50\n", 0, true},  // a column without header
        {"P2O5,SiO2\n<0.01,50\n", -1, false},
    };
    for (const auto& c : cases) {
        const HeaderMap map = mapcsv(c.csv);
        EXPECT_EQ(map.find(Quantity::name), c.column) << c.csv;
        EXPECT_EQ(map.namefromtext, c.fromtext) << c.csv;
    }
}

// A column empty, or holding only missing-value marks, in every row gives
// nothing, whatever its header: it neither clashes with another column nor
// is refused, and the summary says it was ignored.
TEST(Headers, EmptyColumnsAreAbsent) {
    const struct {
        std::string csv;
        std::vector<int> empty;
        Quantity quantity;  // of the column found...
        // With one SiO2 column empty the other is taken, whichever comes first, where the two
        // headers alone would clash. An empty Sample column leaves no name column, and a pressure
        // without its unit is not refused when it holds nothing.
        int column;         // ...here; -1: none
        std::string summarypart;
    } cases[] = {
        {"SiO2,FEO(WT%),FE2O3(WT%),FEOT(WT%)\n50,,,9\n51,n.d.,bdl,8\n", {1, 2}, Quantity::feototal, 3,
         "empty in every row, ignored: FEO(WT%), FE2O3(WT%)"},
        {"SiO2,FeO,FeOT\n50,9,\n51,8,-\n", {2}, Quantity::feototal, -1, "empty in every row, ignored: FeOT"},
        {"SiO2,P,T_C\n50,,1200\n", {1}, Quantity::pressure, -1, "ignored: P"},
        {"SiO2,SiO2_Liq\n50,\n", {1}, Quantity::oxide, 0, "ignored: SiO2_Liq"},
        {"SiO2_Liq,SiO2\n,50\n", {0}, Quantity::oxide, 1, "ignored: SiO2_Liq"},
        {"Sample,SiO2\n,50\n", {0}, Quantity::name, -1, "no sample names"},
        {"SiO2,Fe3FeT,FeOT\n50,,9\n", {1}, Quantity::ferricratio, -1, "ignored: Fe3FeT"},
        {"SiO2,FeOT\n50,9\n", {}, Quantity::feototal, 1, "'FeOT' \u2192 total iron as FeO"},
    };
    for (const auto& c : cases) {
        const HeaderMap map = mapcsv(c.csv);
        EXPECT_EQ(map.empty, c.empty) << c.csv;
        EXPECT_EQ(map.find(c.quantity, c.quantity == Quantity::oxide ? SiO2 : 0), c.column) << c.csv;
        EXPECT_NE(mappingsummary(map).find(c.summarypart), std::string::npos) << mappingsummary(map);
    }
    try {
        // The row has a name, but neither SiO2 nor MgO holds a number. Ignoring both as empty
        // would leave no oxide, so this is an error for the whole table.
        mapcsv("Sample,SiO2,MgO\na,,n.d.\n");
        ADD_FAILURE() << "oxide columns all empty";
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()), "every oxide column is empty, or holds only marks such as n.d., in every row");
    }
}

TEST(Headers, Summary) {
    const struct {
        // An iron oxide is listed as taken as 0 only if the iron is not given another way: with
        // Fe2O3T neither FeO nor Fe2O3 is listed, but with FeO alone and no ratio Fe2O3 is. A
        // second name column is ignored, not refused. The nameless third column is mentioned
        // because it holds x; the two blank ones after T_C are not.
        std::string csv;
        // Parts come in a fixed order: the notice for the export, the mapped columns in the order
        // of the header, the lack of sample names, the oxides taken as 0, then the ignored
        // columns. Plain oxide columns with nothing to explain are left out, so a header of the
        // twelve oxides yields just the remark on names.
        std::string summary;
    } cases[] = {
        {"Sample,SiO2,TiO2,Al2O3,Cr2O3,FeOT (wt%),MnO,MgO,CaO,Na2O,K2O,H2O,P2O5,LOI,Fe3FeT,P_MPa,T (K)\n",
         "'Sample' \u2192 sample name; 'FeOT (wt%)' \u2192 total iron as FeO; 'P2O5' \u2192 P2O5, for the empirical "
         "models' P2O5 term (not in the thermodynamic model); 'Fe3FeT' \u2192 Fe3+/FeTot; "
         "'P_MPa' \u2192 pressure, MPa \u2192 kbar; 'T (K)' \u2192 temperature, K \u2192 \u00b0C; ignored: LOI"},
        {"Rock,SiO2,FeO,SiO2_rsd,P_kbar,T_C,,\nbasalt,50,8,1,5,1200,,\n",
         "'Rock' \u2192 sample name (the first column of text); 'SiO2_rsd' \u2192 SiO2 uncertainty, relative %; "
         "'P_kbar' \u2192 pressure, kbar; 'T_C' \u2192 temperature, \u00b0C; "
         "no column, taken as 0: TiO2, Al2O3, Cr2O3, Fe2O3, MnO, MgO, CaO, Na2O, K2O, H2O"},
        {"SiO2,Fe2O3T,,Sample,Name\n50,9,x,A,B\n",
         "'Fe2O3T' \u2192 total iron as Fe2O3; 'Sample' \u2192 sample name; "
         "no column, taken as 0: TiO2, Al2O3, Cr2O3, MnO, MgO, CaO, Na2O, K2O, H2O; ignored: column 3, Name"},
        {"SiO2,TiO2,Al2O3,Cr2O3,Fe2O3,FeO,MnO,MgO,CaO,Na2O,K2O,H2O\n1,1,1,1,1,1,1,1,1,1,1,1\n",
         "no sample names: records are titled by their row"},
        {"SiO2,FeO,Fe2O3,FeO_sd,Fe2O3_sd\n",
         "'FeO_sd' \u2192 FeO uncertainty, absolute; 'Fe2O3_sd' \u2192 Fe2O3 uncertainty, absolute, not used: iron is "
         "drawn as its total and its ratio; no sample names: records are titled by their row; no column, taken as 0: "
         "TiO2, Al2O3, Cr2O3, MnO, MgO, CaO, Na2O, K2O, H2O"},
        // Thermobar's liquids
        {"Sample_ID_Liq,SiO2_Liq,TiO2_Liq,Al2O3_Liq,FeOt_Liq,MnO_Liq,MgO_Liq,CaO_Liq,Na2O_Liq,K2O_Liq,Cr2O3_Liq,"
         "P2O5_Liq,H2O_Liq,Fe3Fet_Liq,P_kbar,T_K\n",
         "'Sample_ID_Liq' \u2192 sample name; 'FeOt_Liq' \u2192 total iron as FeO; 'P2O5_Liq' \u2192 P2O5, for the "
         "empirical models' P2O5 term (not in the thermodynamic model); 'Fe3Fet_Liq' \u2192 Fe3+/FeTot; 'P_kbar' "
         "\u2192 pressure, kbar; 'T_K' \u2192 temperature, K \u2192 \u00b0C"},
        // MagmaPandas' melts: bare oxides with all the iron as FeO, and Fe3+/Fe2+
        {"SiO2,TiO2,Al2O3,FeO,MnO,MgO,CaO,Na2O,K2O,P2O5,H2O,CO2,Fe3Fe2,T_K,P_bar\n",
         "'FeO' taken as total iron, as no column gives Fe2O3: split at the ferric ratio; 'P2O5' \u2192 P2O5, for the "
         "empirical models' P2O5 term (not in the thermodynamic model); 'Fe3Fe2' \u2192 Fe3+/Fe2+ r, read as "
         "Fe3+/FeTot = r/(1+r); 'T_K' \u2192 temperature, K \u2192 \u00b0C; 'P_bar' \u2192 pressure, bar \u2192 kbar; "
         "no sample names: records are titled by their row; no column, taken as 0: Cr2O3; ignored: CO2"},
        // The export, whatever of it is kept
        {"title,SiO2_wtpct,FeOT_wtpct,Fe3_FeTot,logfO2\n",
         "laid out as the export ('SiO2_wtpct'): its log fO2 and offsets are results, not measured, and ignored; a "
         "measurement there is logfO2_measured; 'title' \u2192 sample name; 'FeOT_wtpct' \u2192 total iron as FeO; "
         "'Fe3_FeTot' \u2192 Fe3+/FeTot; no column, taken as 0: TiO2, Al2O3, Cr2O3, MnO, MgO, CaO, Na2O, K2O, H2O; "
         "ignored: logfO2"},
    };
    for (const auto& c : cases) EXPECT_EQ(mappingsummary(mapcsv(c.csv)), c.summary) << c.csv;
}

// A table as wide as a spreadsheet's widest: the header is mapped once, column
// by column, and the data are looked at once, cell by cell; a clash or a name
// at the far end is found as near the start. Data rows wider than the header
// are as wide as the table, their columns ignored.
TEST(Headers, WideTables) {
    std::string header = "SiO2";
    // Stops one short of the last column: with SiO2 first, i runs from 1 to lastcolumn - 2 and
    // makes lastcolumn - 1 cells, leaving the last for what is appended below.
    for (std::size_t i = 1; i + 1 < lastcolumn; ++i) header += ",c" + std::to_string(i);
    const std::string row = "50" + std::string(lastcolumn - 1, ',');
    try {
        mapcsv(header + ",SiO2_Liq\n");
        ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), ("columns 'SiO2' and 'SiO2_Liq' both give SiO2"));
    }
    const HeaderMap map = mapcsv(header + ",\n" + row + "basalt\n");
    EXPECT_EQ(map.columns.size(), lastcolumn);
    EXPECT_EQ(map.find(Quantity::name), static_cast<int>(lastcolumn) - 1);
    EXPECT_TRUE(map.namefromtext);
    // SiO2 and the name are taken; the columns between have headers but no values, and count as
    // ignored.
    EXPECT_EQ(map.ignored.size(), lastcolumn - 2);

    // 16,384 long headers: the summary names the first columns ignored and counts the rest.
    std::string longheader = "SiO2";
    for (std::size_t i = 1; i < lastcolumn; ++i) longheader += "," + std::string(300, 'h') + std::to_string(i);
    const std::string summary = mappingsummary(mapcsv(longheader + "\n50\n"));
    EXPECT_LT(summary.size(), 5000u) << summary.size();
    // Of lastcolumn columns one is SiO2, and listedcolumns of the others are named, which leaves
    // lastcolumn - 1 - listedcolumns to be counted.
    EXPECT_TRUE(summary.ends_with("... and " + std::to_string(lastcolumn - 1 - listedcolumns) + " more")) << summary;

    // The data row has four cells under two headers. The third is blank and has no header, so it
    // is not among the ignored; the fourth holds a note, so it is index 3 in the map and 'column
    // 4' in the summary.
    const HeaderMap wider = mapcsv("Sample,SiO2\nA,50,,note\n");
    EXPECT_EQ(wider.columns.size(), 4u);
    EXPECT_EQ(wider.ignored, std::vector<int>{3});
    EXPECT_NE(mappingsummary(wider).find("ignored: column 4"), std::string::npos) << mappingsummary(wider);
}

}  // namespace
