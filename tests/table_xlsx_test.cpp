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

#include "table/headers.h"
#include "table/tableerror.h"
#include "table/tablerecords.h"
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
        {"string formula whose value is the empty string",
         R"(<row r="1"><c r="A1" t="str"><f>""</f><v></v></c><c r="B1"><v>2</v></c></row>)", {{1, {"", "2"}}}},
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

// Rows and cells that cannot be placed, or a cell whose text the file does not
// hold: the row gets a fault naming the cell, and every later row is read.
TEST(XlsxTable, RowsAndCellsThatCannotBeReadAreFaults) {
    using Faults = std::vector<std::pair<long, std::string>>;  // row number, and column (-1: the row) with message
    const std::string before = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    const std::string after = R"(<row r="5"><c r="A5"><v>5</v></c></row>)";
    const std::string next = R"(<row r="2"><c r="A2"><v>2</v></c></row>)";
    const std::string formula =
        "holds a formula without its saved value: open the workbook in a spreadsheet program and save it there, "
        "which stores the value of every formula";
    const struct {
        const char* what;
        std::string row;  // between row 1 and row 5
        long number;      // the row's number, as the messages give it
        long column;      // of the fault
        std::string message;
    } cases[] = {
        {"negative row number", R"(<row r="-3"><c r="A-3"><v>2</v></c></row>)", 2, -1,
         "the row after row 1 (cell A-3) is numbered '-3', which is no row number (1 to 1048576)"},
        {"negative row number, the next row numbered 2", R"(<row r="-3"><c r="A-3"><v>2</v></c></row>)" + next, 2, -1,
         "the row after row 1 (cell A-3) is numbered '-3', which is no row number (1 to 1048576)"},
        {"row number 0", R"(<row r="0"><c r="A0"><v>2</v></c></row>)", 2, -1,
         "the row after row 1 (cell A0) is numbered '0', which is no row number (1 to 1048576)"},
        {"row number beyond the last row", R"(<row r="1048577"><c><v>2</v></c></row>)", 2, -1,
         "the row after row 1 is numbered '1048577', which is no row number (1 to 1048576)"},
        {"row number with letters", R"(<row r="3x"><c><v>2</v></c></row>)", 2, -1,
         "the row after row 1 is numbered '3x', which is no row number (1 to 1048576)"},
        {"row number with a control byte", "<row r=\"&#27;[2J\"><c><v>2</v></c></row>", 2, -1,
         "the row after row 1 is numbered '\\x1b[2J', which is no row number (1 to 1048576)"},
        {"row out of order", R"(<row r="1"><c r="B1"><v>2</v></c></row>)", 1, -1,
         "row 1 (cell B1) comes after row 1: rows out of order"},
        {"cell given twice", R"(<row r="3"><c r="B3"><v>2</v></c><c r="B3"><v>3</v></c></row>)", 3, -1,
         "row 3: cell B3 is given twice"},
        {"cells out of order", R"(<row r="3"><c r="C3"><v>2</v></c><c r="B3"><v>3</v></c></row>)", 3, -1,
         "row 3: cell B3 comes after C3: cells out of order"},
        {"cell in another row", R"(<row r="3"><c r="B4"><v>2</v></c></row>)", 3, -1, "row 3: cell B4 lies in another row"},
        {"lower-case reference", R"(<row r="3"><c r="b3"><v>2</v></c></row>)", 3, -1,
         "row 3: cell reference 'b3' is none (letters A to XFD, then a row number)"},
        {"reference without a row", R"(<row r="3"><c r="B"><v>2</v></c></row>)", 3, -1,
         "row 3: cell reference 'B' is none (letters A to XFD, then a row number)"},
        {"reference beyond XFD", R"(<row r="3"><c r="XFE3"><v>2</v></c></row>)", 3, -1,
         "row 3: cell reference 'XFE3' is none (letters A to XFD, then a row number)"},
        {"cells without reference past XFD", R"(<row r="3"><c r="XFD3"><v>2</v></c><c><v>3</v></c></row>)", 3, -1,
         "row 3: a cell lies beyond column XFD, the last a spreadsheet has"},
        {"formula without value", R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><f>40+10.2</f></c></row>)", 3, 1,
         "row 3: cell B3 " + formula},
        {"formula with an empty value", R"(<row r="3"><c r="C3"><f>1+1</f><v></v></c></row>)", 3, 2,
         "row 3: cell C3 " + formula},
    };
    for (const auto& c : cases) {
        const Table table = readsheet(before + c.row + after);
        const bool withnext = c.row.ends_with(next);
        ASSERT_EQ(table.rows.size(), withnext ? 4u : 3u) << c.what;
        if (withnext) {
            EXPECT_EQ(table.rows[2].number, 2) << c.what << ": the next row keeps its number";
            EXPECT_TRUE(table.rows[2].faults.empty()) << c.what;
        }
        EXPECT_EQ(table.rows[0].number, 1) << c.what;
        EXPECT_TRUE(table.rows[0].faults.empty()) << c.what;
        const TableRow& row = table.rows[1];
        EXPECT_EQ(row.number, c.number) << c.what;
        Faults faults;
        for (const TableFault& f : row.faults) faults.emplace_back(f.column, f.message);
        EXPECT_EQ(faults, (Faults{{c.column, c.message}})) << c.what;
        EXPECT_EQ(table.rows.back().number, 5) << c.what << ": the rows after it are read";
        EXPECT_TRUE(table.rows.back().faults.empty()) << c.what;
    }
}

// A row with a fault is skipped with its message, unless the fault is only of
// a cell in a column that is not read; a header with one is refused.
TEST(XlsxTable, FaultsSkipTheirRowsAmongTheRecords) {
    const std::string header =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Sample</t></is></c><c r="B1" t="inlineStr"><is><t>SiO2</t></is></c>)"
        R"(<c r="C1" t="inlineStr"><is><t>Total</t></is></c></row>)";
    const auto row = [](const std::string& n, const std::string& cells) {
        return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>s" + n + "</t></is></c>" + cells + "</row>";
    };
    const Table table = readsheet(header + row("2", R"(<c r="B2"><f>40+10.2</f></c>)") +
                                  row("3", R"(<c r="B3"><v>50</v></c><c r="C3"><f>SUM(B3)</f></c>)") +
                                  row("4", R"(<c r="B4"><v>50</v></c><c r="B4"><v>51</v></c>)") +
                                  R"(<row r="-3"><c r="B-3"><v>50</v></c></row>)" + row("6", R"(<c r="B6"><v>52</v></c>)"));
    const TableRecords read = readrecords(table, mapheaders(table), {5.0, 1200.0, std::nullopt});
    std::vector<std::pair<long, std::string>> records, errors;
    for (const TableRecord& r : read.records) records.emplace_back(r.row, r.title);
    for (const RowMessage& e : read.errors) errors.emplace_back(e.row, e.text);
    EXPECT_EQ(records, (std::vector<std::pair<long, std::string>>{{3, "s3"}, {6, "s6"}}));
    EXPECT_EQ(errors, (std::vector<std::pair<long, std::string>>{
                          {2, "row 2: cell B2 holds a formula without its saved value: open the workbook in a "
                              "spreadsheet program and save it there, which stores the value of every formula"},
                          {4, "row 4: cell B4 is given twice"},
                          {5, "the row after row 4 (cell B-3) is numbered '-3', which is no row number (1 to 1048576)"}}));

    // A column of nothing but such formulas is no empty column: its rows are
    // refused, not read with SiO2 or the temperature as missing.
    for (const char* column : {"B", "C"}) {
        const std::string which = column;
        const std::string unsavedheader =
            R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Sample</t></is></c><c r="B1" t="inlineStr"><is><t>SiO2</t></is></c>)"
            R"(<c r="C1" t="inlineStr"><is><t>T_C</t></is></c><c r="D1" t="inlineStr"><is><t>MgO</t></is></c></row>)";
        const auto unsavedrow = [&which](const std::string& n) {
            const std::string formula = "<c r=\"" + which + n + "\"><f>40+10</f></c>";
            return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>s" + n + "</t></is></c>" +
                   (which == "B" ? formula : "<c r=\"B" + n + "\"><v>50</v></c>") +
                   (which == "C" ? formula : "<c r=\"C" + n + "\"><v>1200</v></c>") + "<c r=\"D" + n +
                   "\"><v>8</v></c></row>";
        };
        const Table formulas = readsheet(unsavedheader + unsavedrow("2") + unsavedrow("3"));
        const TableRecords unread = readrecords(formulas, mapheaders(formulas), {5.0, 900.0, std::nullopt});
        EXPECT_TRUE(unread.records.empty()) << which;
        ASSERT_EQ(unread.errors.size(), 2u) << which;
        EXPECT_NE(unread.errors[0].text.find("cell " + which + "2 holds a formula without its saved value"),
                  std::string::npos)
            << unread.errors[0].text;
    }

    const Table unsaved = readsheet(R"(<row r="1"><c r="A1" t="str"><f>"SiO"&amp;"2"</f></c></row>)");
    try {
        mapheaders(unsaved);
        FAIL() << "no error";
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()).substr(0, 60), "row 1: cell A1 holds a formula without its saved value: open");
    }
}

// Rows padded out to far columns, or one long shared string in many cells,
// would take memory out of all proportion to the file: refused once they pass
// the allowance, before taking it. A shared string is held once however many
// cells give it.
TEST(XlsxTable, MemoryBombsRefusedAndSharedStringsHeldOnce) {
    std::string far, shared;
    for (int r = 1; r <= 2000; ++r) {
        const std::string n = std::to_string(r);
        far += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>1</v></c></row>";
        shared += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c></row>";
    }
    const std::string megabyte(1 << 20, 'x');
    const struct {
        const char* what;
        std::string sheetdata, strings;
        std::string message;
    } cases[] = {
        {"2,000 rows reaching column XFD", far, "",
         "the sheet would take more than 18 MB of memory for its 90 KB of XML (at cell XFD76): rows reach far to the "
         "right, or a long text fills many cells"},
        {"a 1 MB shared string in 2,000 cells", shared, "<si><t>" + megabyte + "</t></si>",
         "the sheet would take more than 51 MB of memory for its 1122 KB of XML (at cell A52): rows reach far to the "
         "right, or a long text fills many cells"},
    };
    for (const auto& c : cases) {
        try {
            readsheet(c.sheetdata, c.strings);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }

    const Table table = readsheet(shared, "<si><t>" + std::string(1000, 'y') + "</t></si>");
    ASSERT_EQ(table.rows.size(), 2000u);
    EXPECT_EQ(table.rows.front().cells[0], std::string(1000, 'y'));
    for (const TableRow& row : table.rows) EXPECT_EQ(row.cells[0].data(), table.rows.front().cells[0].data());
}

// Sheet names come from the file: they reach a message with their control
// bytes shown, as titles reach the terminal; so does the name asked for.
TEST(XlsxTable, SheetNamesShownWithoutControlBytes) {
    Parts parts = workbook({{"a&#10;b&#27;[2J", "worksheets/a.xml"}, {"c", "worksheets/missing.xml"}});
    parts["xl/worksheets/a.xml"] = sheetxml(R"(<row r="1"><c r="A1"><v>2</v></c></row>)");
    try {
        readxlsx(zipped(parts), "nope\x07");
        FAIL() << "no error";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "the xlsx workbook has no sheet 'nope\\x07'; its sheets are 'a\\x0ab\\x1b[2J', 'c'");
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
    // A folder is said to be one, rather than failing on its first read.
    const std::filesystem::path folder = owntestdir() / "x.csv";
    std::filesystem::create_directories(folder);
    try {
        readtablefile(folder.string());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.what(), folder.string() + ": is a folder, not a spreadsheet");
    }
}

}  // namespace
