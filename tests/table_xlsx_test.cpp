// Worksheets of xlsx workbooks read into the same rows of cell texts as CSV.
#include <gtest/gtest.h>
#include <sys/stat.h>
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
#include "tabletext.h"
#include "testdir.h"

namespace {

using Parts = std::map<std::string, std::string>;

// A row as read: its number, its cells as rowsof gives them, and its faults,
// each the column (-1 for the whole row) and the message.
struct ReadRow {
    long number;
    std::vector<std::string> cells;
    // Columns count from 0 here, so a fault of cell B3 carries 1 and one of C3 carries 2.
    std::vector<std::pair<long, std::string>> faults;
};

// Reads the sheet twice and joins the passes by position: rowsof gives the cell texts, then a pass
// with next gives the numbers and faults. The two passes have to yield the same rows in the same
// order.
std::vector<ReadRow> readrows(TableRows& rows) {
    std::vector<ReadRow> all;
    const Rows cells = rowsof(rows);
    // rowsof has already read the rows, so without going back the loop below would not start at
    // the first row.
    rows.rewind();
    TableRow row;
    for (std::size_t i = 0; rows.next(row); ++i) {
        // at throws when this pass yields more rows than rowsof did, so a difference between the
        // passes ends the test instead of pairing wrong cells. Numbers, cells and fault texts are
        // copied, because the next call to next fills the same row again.
        all.push_back({row.number, cells.at(i).second, {}});
        for (const TableFault& f : row.faults) all.back().faults.emplace_back(f.column, f.message);
    }
    return all;
}

// The default namespace of the workbook, worksheet and shared strings parts built below.
const std::string mainns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used in two ways: as the namespace of the r:id attribute that ties a sheet to its relationship,
// and as the beginning of each relationship's Type, to which /worksheet or /sharedStrings is
// added.
const std::string relns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook whose sheets, in tab order, are (name, part under xl/); one
// relationship per sheet, and the shared strings when given.
Parts workbook(const std::vector<std::pair<std::string, std::string>>& sheets, const std::string& sharedstrings = "") {
    std::string list, rels;
    Parts parts;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // The same id goes into the sheet list and the relationships, which is the sole link
        // between a sheet's name and its part: the first sheet gets rId1, the second rId2.
        const std::string id = "rId" + std::to_string(i + 1);
        // sheetId counts down while the tab order counts up: of two sheets the first gets 2 and
        // the second 1. The name is put into the attribute as it stands, so a caller has to write
        // special characters as XML references.
        list += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(sheets.size() - i) +
                "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + relns + "/worksheet\" Target=\"" + sheets[i].second + "\"/>";
    }
    // Without shared strings neither the part nor its relationship is written. The id rIdS cannot
    // clash with a sheet's, since those end in a number.
    if (!sharedstrings.empty()) {
        rels += "<Relationship Id=\"rIdS\" Type=\"" + relns + "/sharedStrings\" Target=\"strings.xml\"/>";
        parts["xl/strings.xml"] = "<sst xmlns=\"" + mainns + "\">" + sharedstrings + "</sst>";
    }
    parts["xl/workbook.xml"] =
        "<workbook xmlns=\"" + mainns + "\" xmlns:r=\"" + relns + "\"><sheets>" + list + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + rels +
        "</Relationships>";
    // The worksheet parts themselves are not in here. The caller adds each one under xl/ with the
    // target it gave; one left out makes a workbook that points to a missing part.
    return parts;
}

// The rows go in as raw XML, so a test can write malformed numbers, references and order without
// anything being corrected on the way.
std::string sheetxml(const std::string& sheetdata) {
    return "<worksheet xmlns=\"" + mainns + "\"><sheetData>" + sheetdata + "</sheetData></worksheet>";
}

// The bytes of a zip archive holding the parts.
std::string zipped(const Parts& parts) {
    // zip_open creates the archive file but not the folder it lies in.
    std::filesystem::create_directories(owntestdir());
    // Every call writes the same file. That does not disturb archives made earlier, since callers
    // get the bytes and not the path.
    const std::string path = (owntestdir() / "book.xlsx").string();
    int error = 0;
    // ZIP_TRUNCATE drops the parts of the archive before; with ZIP_CREATE alone they would stay in
    // the file beside the new ones.
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, data] : parts) {
        // The last argument 0 leaves the buffer with the caller. libzip does not copy it and reads
        // it in zip_close, so the data must live until then; name and data are references into
        // parts, which does.
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written to disk here and not by the calls that add parts, so the file can be
    // read back only after this.
    EXPECT_EQ(zip_close(zip), 0);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One sheet with these rows and shared strings.
std::unique_ptr<XlsxRows> readsheet(const std::string& sheetdata, const std::string& sharedstrings = "") {
    // The target worksheets/sheet1.xml given here and the part name xl/worksheets/sheet1.xml on
    // the next line must agree, or the sheet is reported as missing.
    Parts parts = workbook({{"Sheet1", "worksheets/sheet1.xml"}}, sharedstrings);
    parts["xl/worksheets/sheet1.xml"] = sheetxml(sheetdata);
    // The archive bytes are a temporary that ends with this statement, while the rows are read
    // after the return, so the reader relies on having kept whatever it still needs of them.
    return XlsxRows::openbytes(zipped(parts));
}

// Each case is a sheet of its own with the rows expected from it, all sharing one string table.
// Expected rows are pairs of the row number and the cell texts, from column A to the last cell
// given.
TEST(XlsxTable, CellsOfEveryKind) {
    // Cells refer to these four items by index from 0: plain text, two runs to be joined, a text
    // with a phonetic run to be dropped, and a single blank. The blank carries xml:space so that
    // it counts as text and must come back as one space.
    const std::string strings =
        "<si><t>SiO2</t></si>"
        "<si><r><t xml:space=\"preserve\">Basaltic </t></r><r><rPr><b/></rPr><t>glass</t></r></si>"
        "<si><t>\xe6\x9d\xb1</t><rPh sb=\"0\" eb=\"1\"><t>\xe3\x83\x88</t></rPh></si>"
        "<si><t xml:space=\"preserve\"> </t></si>";
    // Texts are expected as the file stores them, so 50.549999999999997 is not rounded. Gaps are
    // filled by empty texts: A1 and C1 give three cells, and AB1 alone gives 28, since AB is
    // column 26 + 2, with the value at index 27.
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
    for (const auto& c : cases) {
        const auto rows = readsheet(c.sheetdata, strings);
        EXPECT_EQ(rowsof(*rows), c.rows) << c.what;
        // readrows runs rowsof again on a reader already read to its end, which also checks that
        // reading can start over. The message may use faults[0], because it is put together only
        // when the check fails, and then there is a fault.
        for (const ReadRow& row : readrows(*rows)) EXPECT_TRUE(row.faults.empty()) << c.what << ": " << row.faults[0].second;
    }
}

TEST(XlsxTable, NamespacePrefixesAreTheWritersChoice) {
    // Written out by hand, since workbook() fixes the prefix r and leaves the main namespace
    // without one.
    Parts parts;
    parts["xl/workbook.xml"] = "<x:workbook xmlns:x=\"" + mainns + "\" xmlns:rel=\"" + relns +
                               "\"><x:sheets><x:sheet name=\"S\" sheetId=\"1\" rel:id=\"a\"/></x:sheets></x:workbook>";
    // The target starts with a slash, so it is resolved from the root of the archive and not from
    // the folder xl/, unlike the targets workbook() is given elsewhere.
    parts["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"a\" "
        "Type=\"" + relns + "/worksheet\" Target=\"/xl/worksheets/s.xml\"/></Relationships>";
    parts["xl/worksheets/s.xml"] = "<x:worksheet xmlns:x=\"" + mainns +
                                   "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>7</x:v></x:c></x:row>"
                                   "</x:sheetData></x:worksheet>";
    // The value 7 is found only if elements and the id attribute are matched by namespace,
    // whatever the prefix is.
    EXPECT_EQ(rowsof(*XlsxRows::openbytes(zipped(parts))), (Rows{{1, {"7"}}}));
}

TEST(XlsxTable, FirstSheetInTabOrderOrTheNamedOne) {
    // sheetId runs against the tab order, so that it cannot stand in for it.
    Parts parts = workbook({{"Notes", "worksheets/b.xml"}, {"Data", "worksheets/a.xml"}});
    // The first tab lies in b.xml and the second in a.xml, so the order of part names would pick
    // the wrong sheet as well: the value 1 comes back only by tab order.
    parts["xl/worksheets/b.xml"] = sheetxml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    parts["xl/worksheets/a.xml"] = sheetxml(R"(<row r="1"><c r="A1"><v>2</v></c></row>)");
    const std::string bytes = zipped(parts);
    EXPECT_EQ(rowsof(*XlsxRows::openbytes(bytes)), (Rows{{1, {"1"}}}));
    EXPECT_EQ(rowsof(*XlsxRows::openbytes(bytes, "Data")), (Rows{{1, {"2"}}}));
    try {
        // The name is looked up on opening, so the error comes before a row is asked for.
        XlsxRows::openbytes(bytes, "Run 2");
        FAIL() << "no error";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "the xlsx workbook has no sheet 'Run 2'; its sheets are 'Notes', 'Data'");
    }
}

TEST(XlsxTable, WhatIsNoWorkbookIsRefused) {
    // The part named here is not added to the archive, so the relationship leads nowhere.
    Parts nosheet = workbook({{"S", "worksheets/missing.xml"}});
    // The table has one string, with index 0, and the cell below asks for index 1, the first one
    // past the end.
    Parts badindex = workbook({{"S", "worksheets/s.xml"}}, "<si><t>a</t></si>");
    badindex["xl/worksheets/s.xml"] = sheetxml(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)");
    Parts badxml = workbook({{"S", "worksheets/s.xml"}});
    // Neither element is closed, so the parser reaches the end of the text with both still open.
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
        {"broken XML", zipped(badxml),
         "xlsx part xl/worksheets/s.xml is no well-formed XML: no element found (line 1)"},
    };
    for (const auto& c : cases) {
        try {
            // Opening and reading stand in the same try, so a case passes whichever of the two
            // steps finds the error, as long as the message is exact.
            rowsof(*XlsxRows::openbytes(c.bytes));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
}

// Rows and cells that cannot be placed, or a cell whose text the file does not
// hold: the row gets a fault naming the cell, and every later row is read.
TEST(XlsxTable, RowsAndCellsThatCannotBeReadAreFaults) {
    using Faults = std::vector<std::pair<long, std::string>>;
    // Each case puts its row between rows 1 and 5, so the test sees both that the fault lands on
    // the right row and that reading goes on after it.
    const std::string before = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    const std::string after = R"(<row r="5"><c r="A5"><v>5</v></c></row>)";
    // A sound row 2, added to one case whose bad row is itself reported as row 2. It must not be
    // taken for a repeated number.
    const std::string next = R"(<row r="2"><c r="A2"><v>2</v></c></row>)";
    const std::string formula =
        "holds a formula without its saved value: open the workbook in a spreadsheet program and save it there, "
        "which stores the value of every formula";
    // A row whose own number is unusable is reported as the number before it plus 1, here 2. The
    // limits are tried one step beyond: row 1048577 after 1048576, and XFE, column 16385, after
    // XFD. The line feed is written as a reference, because an XML parser turns a plain one in an
    // attribute into a space.
    const struct {
        const char* what;
        std::string row;  // between row 1 and row 5
        long number;      // the row's number, as the messages give it
        // A fault in where cells stand spoils the whole row and has column -1, while a formula
        // without its value concerns its own cell and names that column.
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
        {"row number with a control byte", "<row r=\"2&#10;3\"><c><v>2</v></c></row>", 2, -1,
         "the row after row 1 is numbered '2\\x0a3', which is no row number (1 to 1048576)"},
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
        {"formula without value", R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><f>40+10.2</f></c></row>)", 3, 1,
         "row 3: cell B3 " + formula},
        {"formula with an empty value", R"(<row r="3"><c r="C3"><f>1+1</f><v></v></c></row>)", 3, 2,
         "row 3: cell C3 " + formula},
    };
    for (const auto& c : cases) {
        const std::vector<ReadRow> rows = readrows(*readsheet(before + c.row + after));
        // Recognised by the row's text instead of a further field: the sheet then has four rows,
        // numbered 1, 2, 2 and 5, and otherwise three.
        const bool withnext = c.row.ends_with(next);
        // The count is asserted because the checks below index into rows.
        ASSERT_EQ(rows.size(), withnext ? 4u : 3u) << c.what;
        if (withnext) {
            EXPECT_EQ(rows[2].number, 2) << c.what << ": the next row keeps its number";
            EXPECT_TRUE(rows[2].faults.empty()) << c.what;
        }
        EXPECT_EQ(rows[0].number, 1) << c.what;
        EXPECT_TRUE(rows[0].faults.empty()) << c.what;
        EXPECT_EQ(rows[1].number, c.number) << c.what;
        // The whole list is compared, so a second fault reported for the same mistake fails too.
        EXPECT_EQ(rows[1].faults, (Faults{{c.column, c.message}})) << c.what;
        EXPECT_EQ(rows.back().number, 5) << c.what << ": the rows after it are read";
        EXPECT_TRUE(rows.back().faults.empty()) << c.what;
    }
}

// A row with a fault is skipped with its message, unless the fault is only of
// a cell in a column that is not read; a header with one is refused.
TEST(XlsxTable, FaultsSkipTheirRowsAmongTheRecords) {
    const std::string header =
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Sample</t></is></c><c r="B1" t="inlineStr"><is><t>SiO2</t></is></c>)"
        R"(<c r="C1" t="inlineStr"><is><t>Total</t></is></c></row>)";
    // Gives a row whose title in column A is s and its number, so a record can be traced to its
    // row; the other cells follow as raw XML.
    const auto row = [](const std::string& n, const std::string& cells) {
        return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>s" + n + "</t></is></c>" + cells + "</row>";
    };
    // Row 2 lacks the value of SiO2 and is refused. Row 3 lacks only that of Total, which is not
    // read, so it stays. Row 4 gives B4 twice. The row numbered -3 follows row 4 and is reported
    // as 5. Row 6 is sound.
    const auto table = readsheet(header + row("2", R"(<c r="B2"><f>40+10.2</f></c>)") +
                                 row("3", R"(<c r="B3"><v>50</v></c><c r="C3"><f>SUM(B3)</f></c>)") +
                                 row("4", R"(<c r="B4"><v>50</v></c><c r="B4"><v>51</v></c>)") +
                                 R"(<row r="-3"><c r="B-3"><v>50</v></c></row>)" + row("6", R"(<c r="B6"><v>52</v></c>)"));
    const TableRecords read = recordsof(*table, {5.0, 1200.0, std::nullopt});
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
        // Names the column that holds the formulas, first B with SiO2, then C with T_C.
        const std::string which = column;
        const std::string unsavedheader =
            R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Sample</t></is></c><c r="B1" t="inlineStr"><is><t>SiO2</t></is></c>)"
            R"(<c r="C1" t="inlineStr"><is><t>T_C</t></is></c><c r="D1" t="inlineStr"><is><t>MgO</t></is></c></row>)";
        // Fills the chosen column with a formula that has no value and the others with plain
        // numbers, so nothing but that column can be the reason for a refusal.
        const auto unsavedrow = [&which](const std::string& n) {
            const std::string formula = "<c r=\"" + which + n + "\"><f>40+10</f></c>";
            return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>s" + n + "</t></is></c>" +
                   (which == "B" ? formula : "<c r=\"B" + n + "\"><v>50</v></c>") +
                   (which == "C" ? formula : "<c r=\"C" + n + "\"><v>1200</v></c>") + "<c r=\"D" + n +
                   "\"><v>8</v></c></row>";
        };
        const auto formulas = readsheet(unsavedheader + unsavedrow("2") + unsavedrow("3"));
        // The 900 matters when the column is C: were T_C taken for an empty column, the rows could
        // be read at that temperature and there would be records.
        const TableRecords unread = recordsof(*formulas, {5.0, 900.0, std::nullopt});
        EXPECT_TRUE(unread.records.empty()) << which;
        // Asserted because the next check takes the first error, which has to be the one of row 2.
        ASSERT_EQ(unread.errors.size(), 2u) << which;
        EXPECT_NE(unread.errors[0].text.find("cell " + which + "2 holds a formula without its saved value"),
                  std::string::npos)
            << unread.errors[0].text;
    }

    const auto unsaved = readsheet(R"(<row r="1"><c r="A1" t="str"><f>"SiO"&amp;"2"</f></c></row>)");
    try {
        // Without the text of its header cell a column cannot be mapped, so here the fault ends
        // the whole reading with an exception, where in a data row it costs that row alone.
        mapheaders(scanrows(*unsaved));
        FAIL() << "no error";
    } catch (const TableError& e) {
        // The first 60 characters run up to the word open and hold the row, the cell and the
        // reason; the advice after them is compared in full elsewhere.
        EXPECT_EQ(std::string(e.what()).substr(0, 60), "row 1: cell A1 holds a formula without its saved value: open");
    }
}

// A formula without its saved value is no empty cell, whatever its column
// holds: its row is refused naming it, even where every cell of the column is
// such a formula, and no value given for every row stands in for it. A string
// formula whose saved value is the empty string is an empty cell.
TEST(XlsxTable, FormulasWithoutValuesAreNeverEmpty) {
    const auto text = [](const std::string& ref, const std::string& t) {
        return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
    };
    const std::string header = "<row r=\"1\">" + text("A1", "Sample") + text("B1", "SiO2") + text("C1", "MgO") +
                               text("D1", "T_C") + text("E1", "Note") + "</row>";
    // Takes the inner XML of the SiO2 and T_C cells, so a case chooses between a saved value and a
    // bare formula for both data rows at once.
    const auto sheet = [&](const std::string& silica, const std::string& temperature) {
        std::string rows = header;
        // The Note cells hold a formula too, but with a saved value that is the empty string. They
        // must cause no error in any case, which keeps them apart from the formulas that have no
        // value.
        for (const std::string n : {"2", "3"})
            rows += "<row r=\"" + n + "\">" + text("A" + n, "s" + n) + "<c r=\"B" + n + "\">" + silica +
                    "</c><c r=\"C" + n + "\"><v>7</v></c><c r=\"D" + n + "\">" + temperature + "</c><c r=\"E" + n +
                    R"(" t="str"><f>IF(N2="","",N2)</f><v></v></c></row>)";
        return rows;
    };
    const std::string saved = "<v>50</v>", unsaved = "<f>40+10</f>", hot = "<v>1200</v>", cool = "<f>1000+200</f>";
    // Builds the expected message from the reference, taking what follows the first character as
    // the row number: B2 gives row 2. This works for columns of one letter.
    const auto formula = [](const std::string& cell) {
        return "row " + cell.substr(1) + ": cell " + cell +
               " holds a formula without its saved value: open the workbook in a spreadsheet program and save it "
               "there, which stores the value of every formula";
    };
    const struct {
        const char* what;
        std::string sheetdata;
        std::vector<std::string> errors;
    } cases[] = {
        {"values saved", sheet(saved, hot), {}},
        {"SiO2 formulas without values", sheet(unsaved, hot), {formula("B2"), formula("B3")}},
        {"T_C formulas without values, a temperature given for every row", sheet(saved, cool),
         {formula("D2"), formula("D3")}},
    };
    for (const auto& c : cases) {
        const auto rows = readsheet(c.sheetdata);
        const HeaderMap map = mapheaders(scanrows(*rows));
        // A column counted as empty would be listed here. Columns B and D must not be, even when
        // both of their data cells are formulas without values.
        EXPECT_TRUE(map.empty.empty()) << c.what << ": " << mappingsummary(map);
        // Reads the same rows a second time, after scanrows has been through them for the header
        // map.
        const TableRecords read = readrecords(*rows, map, {5.0, 900.0, std::nullopt});
        std::vector<std::string> errors;
        for (const RowMessage& e : read.errors) errors.push_back(e.text);
        EXPECT_EQ(errors, c.errors) << c.what;
        // There are two data rows, and each error takes away one record: no errors leave 2, two
        // errors leave none.
        EXPECT_EQ(read.records.size(), 2 - c.errors.size()) << c.what;
        // The sheet's 1200 must win over the 900 given for every row.
        for (const TableRecord& r : read.records) EXPECT_EQ(*r.T, 1200) << c.what;
    }
}

// Rows reaching far columns and a long shared string in many cells cost no
// more than the cells they fill: a shared string is held once however many
// cells give it.
TEST(XlsxTable, FarCellsAndSharedStringsCostTheirCellsAlone) {
    std::string far, shared;
    for (int r = 1; r <= 20000; ++r) {
        const std::string n = std::to_string(r);
        // One cell per row in the last column: filled up to full width, the 20000 rows would take
        // 20000 times 16384, about 328 million cells.
        far += "<row r=\"" + n + "\"><c r=\"XFD" + n + "\"><v>1</v></c></row>";
        shared += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>0</v></c></row>";
    }
    const auto farrows = readsheet(far);
    // The width comes from the furthest cell and not from the number of cells, which is one in
    // each row.
    EXPECT_EQ(scanrows(*farrows).width, lastcolumn);
    // The first of the 20000 rows is the header and is not counted as data.
    EXPECT_EQ(scanrows(*farrows).datarows, 19999);

    // The string is 1 MB and 20000 cells refer to it, so a copy for each cell would come to about
    // 20 GB.
    const auto sharedrows = readsheet(shared, "<si><t>" + std::string(1 << 20, 'y') + "</t></si>");
    TableRow row;
    ASSERT_TRUE(sharedrows->next(row));
    // Keeps the address of the text and not the text, so the loop below can tell shared storage
    // from an equal copy.
    const char* held = row.cells.at(0).text.data();
    EXPECT_EQ(row.cells[0].text, std::string(1 << 20, 'y'));
    // Starts at 1 because the first row was already taken above.
    long rows = 1;
    for (; sharedrows->next(row); ++rows) EXPECT_EQ(row.cells.at(0).text.data(), held);
    EXPECT_EQ(rows, 20000);
}

// The bytes of a zip archive whose part `name` says it unpacks to `size` bytes.
std::string claiming(std::string zip, const std::string& name, std::uint32_t size) {
    // Overwrites four bytes with the size, lowest byte first, as zip stores its numbers:
    // 0x80000000 becomes 00 00 00 80.
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>(size >> (8 * i));
    };
    // Reads a two-byte number, low byte first. The casts through uint8_t keep a byte of 128 or
    // more from turning negative where char is signed.
    const auto le16 = [&](std::size_t at) { return std::size_t(std::uint8_t(zip[at])) | std::size_t(std::uint8_t(zip[at + 1])) << 8; };
    // Each local header and central directory entry of the part.
    for (std::size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; ++at) {
        // In a local header the unpacked size is at offset 22, the name's length at 26 and the
        // name at 30. The length is compared too, so a longer name that merely begins with this
        // one is left alone.
        if (zip.compare(at, 4, "PK\x03\x04") == 0 && zip.compare(at + 30, name.size(), name) == 0 && le16(at + 26) == name.size())
            put(at + 22);
        // A central directory entry has the same fields further on: size at 24, name length at 28,
        // name at 46. Both places are changed so that the archive agrees with itself about the
        // false size.
        if (zip.compare(at, 4, "PK\x01\x02") == 0 && zip.compare(at + 46, name.size(), name) == 0 && le16(at + 28) == name.size())
            put(at + 24);
    }
    return zip;
}

// Bombs: a part that says it unpacks to more than any sheet, or to other than
// it does, and sheets past a spreadsheet's limits, or whose rows or shared
// strings would fill memory, are refused when met, before memory grows with them.
TEST(XlsxTable, BombsRefusedWhenMet) {
    const auto with = [&](const std::string& sheetdata, const std::string& strings = "") {
        Parts p = workbook({{"Sheet1", "worksheets/sheet1.xml"}}, strings);
        p["xl/worksheets/sheet1.xml"] = sheetxml(sheetdata);
        return zipped(p);
    };
    const auto repeat = [](const std::string& piece, std::size_t times) {
        std::string text;
        text.reserve(piece.size() * times);
        for (std::size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    // A sound workbook of one cell; the cases alter copies of it, as claiming takes its archive by
    // value.
    const std::string small = with(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
    Parts cutparts = workbook({{"Sheet1", "worksheets/sheet1.xml"}});
    // The part really holds 27 bytes and breaks off inside a row. Declared as 10^9 bytes, it must
    // be reported as damaged and not as bad XML.
    cutparts["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row>";
    const std::string cut = zipped(cutparts);
    const std::string megabyte(1 << 20, 'x');
    // Limits are passed by as little as possible, one row or one cell. With 1 MB strings, 16 cells
    // fill the 16 MB exactly and the 17th, in column Q, goes over. The 5,000,000 items hold no
    // text, so the memory limit has to count what the items themselves take. The repeated A1 must
    // end in the cell limit and not in the fault for a cell given twice.
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"a sheet that says it unpacks to 2 GB", claiming(small, "xl/worksheets/sheet1.xml", 0x80000000u),
         "xlsx part xl/worksheets/sheet1.xml is too large to be a worksheet's: it unpacks to 2048 MB"},
        {"a sheet that says it unpacks to 10^9 bytes, cut short", claiming(cut, "xl/worksheets/sheet1.xml", 1000000000u),
         "xlsx part xl/worksheets/sheet1.xml cannot be read (damaged archive)"},
        {"a sheet that unpacks to more than it says", claiming(small, "xl/worksheets/sheet1.xml", 100),
         "xlsx part xl/worksheets/sheet1.xml cannot be read (damaged archive)"},
        {"a workbook part that says it unpacks to 100 MB", claiming(small, "xl/workbook.xml", 100u << 20),
         "xlsx part xl/workbook.xml is too large to be a workbook's: it unpacks to 100 MB"},
        {"more than 1,048,576 rows", with(repeat("<row/>", lastrow + 1)),
         "the sheet holds more than 1048576 rows, the most a spreadsheet has"},
        {"more than 16,384 cells in a row", with("<row>" + repeat(R"(<c r="A1"/>)", lastcolumn + 1) + "</row>"),
         "row 1 holds more than 16384 cells, the most a spreadsheet row has"},
        {"a cell without reference past XFD", with(R"(<row r="3"><c r="XFD3"><v>2</v></c><c><v>3</v></c></row>)"),
         "row 3: a cell lies beyond column XFD, the last a spreadsheet has"},
        {"a 1 MB shared string in 17 cells of a row",
         with("<row>" + repeat(R"(<c t="s"><v>0</v></c>)", 17) + "</row>", "<si><t>" + megabyte + "</t></si>"),
         "row 1 holds more than 16 MB of text (at cell Q1), more than any row of analyses"},
        {"shared strings of 5,000,000 empty items", with("", repeat("<si/>", 5000000)),
         "the workbook's shared strings would take more than 64 MB of memory, more than any sheet of analyses needs"},
    };
    for (const auto& c : cases) {
        try {
            // These errors end the reading of the whole file, unlike the faults that cost a single
            // row, and may come on opening or while rows are read.
            rowsof(*XlsxRows::openbytes(c.bytes));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TableError& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
}

// A stop asked for while a sheet is read ends the reading within a block of
// it, wherever it is asked for; while the shared strings are read, at once.
TEST(XlsxTable, StopsWithinABlock) {
    std::string sheetdata, strings;
    // Makes a sheet of some 13 million bytes, many times the size of a block, so that stopping
    // early differs clearly from reading to the end.
    for (int r = 1; r <= 150000; ++r) {
        const std::string n = std::to_string(r);
        sheetdata += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 1000) + "</v></c><c r=\"B" +
                     n + "\"><v>50.2</v></c></row>";
    }
    for (int i = 0; i < 100000; ++i) strings += "<si><t>sample " + std::to_string(i) + "</t></si>";
    Parts parts = workbook({{"Sheet1", "worksheets/sheet1.xml"}}, strings);
    parts["xl/worksheets/sheet1.xml"] = sheetxml(sheetdata);
    const std::string bytes = zipped(parts);
    const auto rows = XlsxRows::openbytes(bytes);
    // A block of 65536 bytes as a share of the sheet's XML, about half a percent, because the
    // distance read past the stop is measured as a share as well.
    const double block = 65536.0 / static_cast<double>(parts["xl/worksheets/sheet1.xml"].size());
    for (double at : {0.0, 0.3, 0.9}) {
        const std::optional<double> past = readpaststop(*rows, at);
        // No value means that the stop had no effect and the sheet was read through.
        ASSERT_TRUE(past) << "at " << at << ": read to its end";
        EXPECT_LE(*past, block) << "at " << at;
    }

    const std::string path = (owntestdir() / "stopped.xlsx").string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is opened below.
    std::ofstream(path, std::ios::binary) << bytes;
    // The stop is set before the file is opened, so openfile itself must throw and no reader is
    // returned.
    std::atomic<bool> stop{true};
    EXPECT_THROW(XlsxRows::openfile(path, "", &stop), RunCancelled);
}

// Sheet names come from the file: they reach a message with their control
// bytes shown, as titles reach the terminal; so does the name asked for.
TEST(XlsxTable, SheetNamesShownWithoutControlBytes) {
    // The line feed is given as a reference to survive in the attribute, where a plain one would
    // become a space. The part of sheet c is left out of the archive, which does not matter, as
    // the name asked for is refused first.
    Parts parts = workbook({{"a&#10;b&#27;[2J", "worksheets/a.xml"}, {"c", "worksheets/missing.xml"}});
    parts["xl/worksheets/a.xml"] = sheetxml(R"(<row r="1"><c r="A1"><v>2</v></c></row>)");
    try {
        XlsxRows::openbytes(zipped(parts), "nope\x07");
        FAIL() << "no error";
    } catch (const TableError& e) {
        // The doubled backslashes stand for single ones in the message: a line feed appears as the
        // four characters \x0a.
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
    // Without a sheet name the first sheet is read, here through opentable and from disk instead
    // of from bytes built in the test.
    EXPECT_EQ(rowsof(*opentable(path)), glasses);
    // openpyxl stores 9.8 with 16 digits, which read as another double.
    EXPECT_EQ(rowsof(*opentable(path, "Second run")),
              (Rows{{1, {"Sample", "SiO2", "FeO", "MgO", "P_kbar", "T_C"}},
                    {2, {"Picrite", "46.5", "9.800000000000001", "18.5", "15", "1400"}}}));
}

TEST(TableFile, ByExtension) {
    // The answer comes from the name alone, since none of these files exists. Case does not
    // matter, and a bare csv without a dot has no extension.
    EXPECT_TRUE(istablefile("a/b.csv"));
    EXPECT_TRUE(istablefile("b.TSV"));
    EXPECT_TRUE(istablefile("b.Xlsx"));
    EXPECT_FALSE(istablefile("melts.txt"));
    EXPECT_FALSE(istablefile("csv"));
    // A CSV file has no sheets, so asking for one is an error of the table and not of the file,
    // which exists.
    EXPECT_THROW(opentable(QUORVEX_SOURCE_DIR "/tests/fixtures/tables/feot_ratio.csv", "Sheet1"), TableError);
    EXPECT_THROW(opentable(QUORVEX_SOURCE_DIR "/tests/fixtures/tables/none.csv"), FileError);
    // A folder is said to be one, rather than failing on its first read.
    const std::filesystem::path folder = owntestdir() / "x.csv";
    // The folder is named like a CSV file so that its extension is accepted and the check for
    // folders is reached.
    std::filesystem::create_directories(folder);
    try {
        opentable(folder.string());
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.what(), folder.string() + ": is a folder, not a spreadsheet");
    }
    // Read twice, a spreadsheet cannot come from a pipe.
    const std::string pipe = (owntestdir() / "pipe.csv").string();
    // A pipe left by an earlier run would make mkfifo fail, as it does not replace what exists.
    std::filesystem::remove(pipe);
    // Asserted because without the pipe the call below would fail for another reason, a missing
    // file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    try {
        // The pipe has to be refused before it is opened for plain reading: nothing writes to it,
        // so such an open would wait without end and the test would hang.
        opentable(pipe);
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_EQ(e.what(), pipe + ": is no regular file: a spreadsheet is read twice, which a pipe cannot be");
    }
}

}  // namespace
