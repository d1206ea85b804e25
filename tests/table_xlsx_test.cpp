// Worksheets of xlsx workbooks read into the same rows of cell texts as CSV.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "table/tableerror.h"
#include "table/tablefile.h"
#include "table/xlsxtable.h"
#include "testdir.h"

namespace {

using Rows = std::vector<std::pair<long, std::vector<std::string>>>;
using Parts = std::map<std::string, std::string>;

Rows rowsof(const Table& table) {
    Rows rows;
    for (const TableRow& row : table.rows)
        rows.emplace_back(row.number, std::vector<std::string>(row.cells.begin(), row.cells.end()));
    return rows;
}

const std::string mainns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string relns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook whose sheets, in tab order, are (name, part under xl/); one
// relationship per sheet, and the shared strings when given.
Parts workbook(const std::vector<std::pair<std::string, std::string>>& sheets, const std::string& sharedstrings = "") {
    std::string list, rels;
    Parts parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 1);
        list += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(sheets.size() - i) +
                "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + relns + "/worksheet\" Target=\"" + sheets[i].second + "\"/>";
    }
    if (!sharedstrings.empty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + relns + "/sharedStrings\" Target=\"strings.xml\"/>";
        parts["xl/strings.xml"] = "<sst xmlns=\"" + mainns + "\">" + sharedstrings + "</sst>";
    }
    parts["xl/workbook.xml"] =
        "<workbook xmlns=\"" + mainns + "\" xmlns:r=\"" + relns + "\"><sheets>" + list + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels +
        "</Relationships>";
    return parts;
}

std::string sheetxml(const std::string& sheetdata) {
    return "<worksheet xmlns=\"" + mainns + "\"><sheetData>" + sheetdata + "</sheetData></worksheet>";
}

// The bytes of a zip archive holding the parts.
std::string zipped(const Parts& parts) {
    std::filesystem::create_directories(owntestdir());
    const std::string path = (owntestdir() / "book.xlsx").string();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    EXPECT_EQ(zip_close(zip), 0);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sheet with these rows and shared strings.
Table readsheet(const std::string& sheetdata, const std::string& sharedstrings = "") {
    Parts parts = workbook({{"Sheet1", "worksheets/sheet1.xml"}}, sharedstrings);
    parts["xl/worksheets/sheet1.xml"] = sheetxml(sheetdata);
    return readxlsx(zipped(parts));
}

TEST(XlsxTable, CellsOfEveryKind) {
    const std::string strings =
        "<si><t>SiO2</t></si>"
        "<si><r><t xml:space=\"preserve\">Basaltic </t></r><r><rPr><b/></rPr><t>glass</t></r></si>"
        "<si><t>\xe6\x9d\xb1</t><rPh sb=\"0\" eb=\"1\"><t>\xe3\x83\x88</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> </t></si>";
    const struct {
        const char* what;
        std::string sheetdata;
        Rows rows;
    } cases[] = {
        {"shared string", R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)", {{1, {"SiO2"}}}},
        {"rich text runs joined", R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)", {{1, {"Basaltic glass"}}}},
        {"phonetic runs left out", R"(<row r="1"><c r="A1" t="s"><v>2</v></c></row>)", {{1, {"\xe6\x9d\xb1"}}}},
        {"a blank kept", R"(<row r="1"><c r="A1" t="s"><v>3</v></c><c r="B1"><v>1</v></c></row>)", {{1, {" ", "1"}}}},
        {"inline string, rich text", R"(<row r="1"><c r="A1" t="inlineStr"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>)",
         {{1, {"ab"}}}},
        {"numbers as stored", R"(<row r="1"><c r="A1" t="n"><v>50.549999999999997</v></c><c r="B1"><v>1.5E-3</v></c></row>)",
         {{1, {"50.549999999999997", "1.5E-3"}}}},
        {"booleans", R"(<row r="1"><c r="A1" t="b"><v>1</v></c><c r="B1" t="b"><v>0</v></c></row>)",
         {{1, {"TRUE", "FALSE"}}}},
        {"error value", R"(<row r="1"><c r="A1" t="e"><v>#DIV/0!</v></c></row>)", {{1, {"#DIV/0!"}}}},
        {"formula, cached number", R"(<row r="1"><c r="A1"><f>2.9+0.6</f><v>3.5</v></c></row>)", {{1, {"3.5"}}}},
        {"formula, cached string", R"(<row r="1"><c r="A1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row>)",
         {{1, {"ab"}}}},
        {"formula never calculated", R"(<row r="1"><c r="A1"><f>1+1</f><v></v></c><c r="B1"><v>2</v></c></row>)",
         {{1, {"", "2"}}}},
        {"cells placed by reference", R"(<row r="1"><c r="A1"><v>1</v></c><c r="C1"><v>3</v></c></row>)",
         {{1, {"1", "", "3"}}}},
        {"two-letter columns", R"(<row r="1"><c r="AB1"><v>28</v></c></row>)",
         {{1, [] { std::vector<std::string> v(28); v[27] = "28"; return v; }()}}},
        {"cells without reference follow the one before", R"(<row r="1"><c r="B1"><v>2</v></c><c><v>3</v></c></row>)",
         {{1, {"", "2", "3"}}}},
        {"rows keep their numbers", R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="5"><c r="A5"><v>2</v></c></row>)",
         {{2, {"1"}}, {5, {"2"}}}},
        {"rows without number follow the one before", R"(<row r="3"><c><v>1</v></c></row><row><c><v>2</v></c></row>)",
         {{3, {"1"}}, {4, {"2"}}}},
        {"rows of empty cells left out", R"(<row r="1"><c r="A1" s="1"/></row><row r="2"><c r="A2"><v>1</v></c></row>)",
         {{2, {"1"}}}},
        {"an empty cell is the empty text", R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"/><c r="C1"><v>3</v></c></row>)",
         {{1, {"1", "", "3"}}}},
    };
    for (const auto& c : cases) EXPECT_EQ(rowsof(readsheet(c.sheetdata, strings)), c.rows) << c.what;
}

TEST(XlsxTable, NamespacePrefixesAreTheWritersChoice) {
    Parts parts;
    parts["xl/workbook.xml"] = "<x:workbook xmlns:x=\"" + mainns + "\" xmlns:rel=\"" + relns +
                               "\"><x:sheets><x:sheet name=\"S\" sheetId=\"1\" rel:id=\"a\"/></x:sheets></x:workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"a\" "
        "Type=\"" + relns + "/worksheet\" Target=\"/xl/worksheets/s.xml\"/></Relationships>";
    parts["xl/worksheets/s.xml"] = "<x:worksheet xmlns:x=\"" + mainns +
                                   "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>7</x:v></x:c></x:row>"
                                   "</x:sheetData></x:worksheet>";
    EXPECT_EQ(rowsof(readxlsx(zipped(parts))), (Rows{{1, {"7"}}}));
}

TEST(XlsxTable, FirstSheetInTabOrderOrTheNamedOne) {
    // sheetId runs against the tab order, so that it cannot stand in for it.
    Parts parts = workbook({{"Notes", "worksheets/b.xml"}, {"Data", "worksheets/a.xml"}});
    parts["xl/worksheets/b.xml"] = sheetxml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    parts["xl/worksheets/a.xml"] = sheetxml(R"(<row r="1"><c r="A1"><v>2</v></c></row>)");
    const std::string bytes = zipped(parts);
    EXPECT_EQ(rowsof(readxlsx(bytes)), (Rows{{1, {"1"}}}));
    EXPECT_EQ(rowsof(readxlsx(bytes, "Data")), (Rows{{1, {"2"}}}));
    try {
        readxlsx(bytes, "Run 2");
        FAIL() << "no error";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "the xlsx workbook has no sheet 'Run 2'; its sheets are 'Notes', 'Data'");
    }
}

TEST(XlsxTable, WhatIsNoWorkbookIsRefused) {
    Parts nosheet = workbook({{"S", "worksheets/missing.xml"}});
    Parts badindex = workbook({{"S", "worksheets/s.xml"}}, "<si><t>a</t></si>");
    badindex["xl/worksheets/s.xml"] = sheetxml(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)");
    Parts badxml = workbook({{"S", "worksheets/s.xml"}});
    badxml["xl/worksheets/s.xml"] = "<worksheet><sheetData>";
    Parts farcolumn = workbook({{"S", "worksheets/s.xml"}});
    farcolumn["xl/worksheets/s.xml"] = sheetxml(R"(<row r="1"><c r="ZZZZ1"><v>1</v></c></row>)");
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"no zip", "Sample,SiO2\n", "not an xlsx workbook: the file is no zip archive"},
        {"zip without workbook", zipped({{"a.txt", "x"}}), "not an xlsx workbook: it has no xl/_rels/workbook.xml.rels"},
        {"sheet part missing", zipped(nosheet), "xlsx sheet part xl/worksheets/missing.xml is missing"},
        {"shared string beyond the table", zipped(badindex),
         "xlsx cell A1 refers to shared string 1, which the workbook lacks"},
        {"broken XML", zipped(badxml), "xlsx part xl/worksheets/s.xml is no well-formed XML: Start-end tags mismatch"},
        {"column beyond XFD", zipped(farcolumn), "xlsx cell reference ZZZZ1 lies beyond column XFD"},
    };
    for (const auto& c : cases) {
        try {
            readxlsx(c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
}

// The workbook written by make_xlsx.py with openpyxl.
TEST(XlsxTable, FixtureWorkbook) {
    const std::string path = QUORVEX_SOURCE_DIR "/tests/fixtures/tables/workbook.xlsx";
    const Rows glasses = {
        {1, {"Sample", "SiO2", "TiO2", "Al2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O", "H2O", "P (GPa)", "T (K)",
             "Glass"}},
        {2, {"Basaltic glass", "50.1", "1.8", "14.2", "10.4", "0.19", "7.1", "11.2", "2.6", "0.3", "0.5", "0.5",
             "1473.15", "TRUE"}},
        // MnO empty; Na2O the formula's cached value
        {3, {"Andesite", "58.3", "0.9", "17.1", "6.2", "", "3.4", "7", "3.5", "1.4", "2", "0.2", "1323.15", "FALSE"}},
        {4, {"Rhyolite", "74.2", "0.2", "13.1", "1.6", "0.05", "0.3", "1.2", "3.9", "4.6", "4.5", "0.15", "1073.15",
             "TRUE"}},
    };
    EXPECT_EQ(rowsof(readtablefile(path)), glasses);
    // openpyxl stores 9.8 with 16 digits, which read as another double.
    EXPECT_EQ(rowsof(readtablefile(path, "Second run")),
              (Rows{{1, {"Sample", "SiO2", "FeO", "MgO", "P_kbar", "T_C"}},
                    {2, {"Picrite", "46.5", "9.800000000000001", "18.5", "15", "1400"}}}));
}

TEST(TableFile, ByExtension) {
    EXPECT_TRUE(istablefile("a/b.csv"));
    EXPECT_TRUE(istablefile("b.TSV"));
    EXPECT_TRUE(istablefile("b.Xlsx"));
    EXPECT_FALSE(istablefile("melts.txt"));
    EXPECT_FALSE(istablefile("csv"));
    EXPECT_THROW(readtablefile(QUORVEX_SOURCE_DIR "/tests/fixtures/tables/feot_ratio.csv", "Sheet1"), TableError);
    EXPECT_THROW(readtablefile(QUORVEX_SOURCE_DIR "/tests/fixtures/tables/none.csv"), FileError);
}

}  // namespace
