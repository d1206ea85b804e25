// CSV and TSV as spreadsheets export them, read into rows of cell texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "table/csvtable.h"
#include "table/tableerror.h"
#include "tabletext.h"

namespace {

TEST(CsvTable, SplitsRowsAndCells) {
    const struct {
        const char* what;
        std::string text;
        Rows rows;
        bool decimalcomma;
    } cases[] = {
        {"LF", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, false},
        {"CR LF", "a,b\r\n1,2\r\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, false},
        {"lone CR", "a,b\r1,2\r", {{1, {"a", "b"}}, {2, {"1", "2"}}}, false},
        {"no line end at the end", "a,b\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}, false},
        {"byte order mark", "\xEF\xBB\xBF" "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, false},
        {"byte order mark only at the start", "a\n\xEF\xBB\xBF" "b\n", {{1, {"a"}}, {2, {"\xEF\xBB\xBF" "b"}}}, false},
        {"semicolons, decimal commas left as written", "a;b\n1,5;2\n", {{1, {"a", "b"}}, {2, {"1,5", "2"}}}, true},
        {"tabs", "a\tb\n1,5\t2\n", {{1, {"a", "b"}}, {2, {"1,5", "2"}}}, false},
        {"quoted separator", "n,v\n\"x,y\",2\n", {{1, {"n", "v"}}, {2, {"x,y", "2"}}}, false},
        {"doubled quotes", "n,v\n\"say \"\"hi\"\"\",2\n", {{1, {"n", "v"}}, {2, {"say \"hi\"", "2"}}}, false},
        {"line ends inside quotes count no row", "n,v\n\"two\r\nlines\",2\n3,4\n",
         {{1, {"n", "v"}}, {2, {"two\r\nlines", "2"}}, {3, {"3", "4"}}}, false},
        {"empty quoted cell", "n,v\n\"\",1\n", {{1, {"n", "v"}}, {2, {"", "1"}}}, false},
        {"quote inside an unquoted cell is a byte", "n,v\n5\"6,1\n", {{1, {"n", "v"}}, {2, {"5\"6", "1"}}}, false},
        {"text after a closing quote is kept", "n,v\n\"a\"b,1\n", {{1, {"n", "v"}}, {2, {"ab", "1"}}}, false},
        {"blank lines skipped but counted", "a,b\n\n1,2\n", {{1, {"a", "b"}}, {3, {"1", "2"}}}, false},
        {"rows of empty cells skipped", "a,b\n,\n1,2\n", {{1, {"a", "b"}}, {3, {"1", "2"}}}, false},
        {"empty cells kept in a row, not after its last", "a,,b,\n", {{1, {"a", "", "b"}}}, false},
        {"rows of any length", "a,b,c\n1\n", {{1, {"a", "b", "c"}}, {2, {"1"}}}, false},
        {"separators inside quotes do not vote", "\"a;b;c\",d\n1,2\n", {{1, {"a;b;c", "d"}}, {2, {"1", "2"}}}, false},
        {"semicolon file with a comma in a quoted name", "Name;SiO2\n\"A, B\";50,2\n",
         {{1, {"Name", "SiO2"}}, {2, {"A, B", "50,2"}}}, true},
        {"tie of semicolon and comma goes to semicolon", "a;b,c\n", {{1, {"a", "b,c"}}}, true},
        {"one column", "SiO2\n50\n", {{1, {"SiO2"}}, {2, {"50"}}}, false},
        {"empty text", "", {}, false},
    };
    for (const auto& c : cases) {
        const auto rows = csvrows(c.text);
        EXPECT_EQ(rowsof(*rows), c.rows) << c.what;
        EXPECT_EQ(rows->decimalcomma(), c.decimalcomma) << c.what;
        std::size_t widest = 0;
        for (const auto& row : c.rows) widest = std::max(widest, row.second.size());
        EXPECT_EQ(scanrows(*rows).width, widest) << c.what;
    }
}

TEST(CsvTable, UnclosedQuoteIsRefusedWithItsRow) {
    try {
        rowsof(*csvrows("a,b\n1,2\n\"open,3\n4,5\n"));
        FAIL() << "no error";
    } catch (const TableError& e) {
        EXPECT_STREQ(e.what(), "row 3: a quoted cell is never closed");
    }
}

// No row reaches beyond column XFD, as in a spreadsheet: a header that would is
// refused as soon as it is met, however long the line; any other row keeps
// its first 16,384 cells and a fault, and the rows after it are read.
TEST(CsvTable, RowsEndAtColumnXFD) {
    const auto cells = [](std::size_t n, const std::string& cell) {
        std::string line;
        for (std::size_t i = 0; i < n; ++i) line += (i ? "," : "") + cell;
        return line;
    };
    const std::string beyond = "row 2 holds a cell beyond column 16384 (XFD), the last a spreadsheet has";
    const struct {
        const char* what;
        std::string text;
        std::string refused;  // the error, when the table is refused
        std::size_t width;
        std::string fault;    // of row 2
    } cases[] = {
        {"header beyond XFD", cells(lastcolumn + 1, "a") + "\n1\n",
         "row 1 holds a cell beyond column 16384 (XFD), the last a spreadsheet has; the header row can be no wider",
         0, ""},
        {"header beyond XFD after a blank line", "\n" + cells(lastcolumn + 1, "a") + std::string(1000000, ','),
         "row 2 holds a cell beyond column 16384 (XFD), the last a spreadsheet has; the header row can be no wider",
         0, ""},
        {"header up to XFD", cells(lastcolumn, "a") + "\n1\n", "", lastcolumn, ""},
        {"empty cells beyond XFD", "a" + std::string(100000, ',') + "\n1\n", "", 1, ""},
        {"data row beyond XFD", "a\n" + cells(lastcolumn + 1, "1") + "\n2\n", "", lastcolumn, beyond},
        {"data row beyond XFD in its last cell only", "a\n" + std::string(lastcolumn, ',') + "1\n2\n", "", 1, beyond},
    };
    for (const auto& c : cases) {
        try {
            const auto rows = csvrows(c.text);
            EXPECT_EQ(scanrows(*rows).width, c.width) << c.what;
            EXPECT_EQ(c.refused, "") << c.what << ": no error";
            rows->rewind();
            TableRow row;
            ASSERT_TRUE(rows->next(row) && rows->next(row)) << c.what;
            std::vector<std::string> faults;
            for (const TableFault& f : row.faults) faults.push_back(f.message);
            EXPECT_EQ(faults, c.fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.fault}) << c.what;
            while (rows->next(row)) {}
            EXPECT_EQ(row.cells.size(), 1u) << c.what << ": the last row is read";
        } catch (const TableError& e) {
            EXPECT_EQ(e.what(), c.refused) << c.what;
        }
    }
}

// UTF-16, as Windows programs save "Unicode text", is refused in words; a NUL
// byte in a UTF-8 cell is no sign of it.
TEST(CsvTable, Utf16IsRefusedInWords) {
    const std::string utf16 = "the file looks like UTF-16 text, which is not read: save it as UTF-8 (in a spreadsheet "
                              "program, as CSV UTF-8)";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"little-endian, with its mark", std::string("\xFF\xFES\0i\0O\0" "2\0\t\0", 12)},
        {"big-endian, with its mark", std::string("\xFE\xFF\0S\0i\0O\0" "2\0\t", 12)},
        {"little-endian, without", std::string("S\0i\0O\0" "2\0\t\0", 10)},
        {"big-endian, without", std::string("\0S\0i\0O\0" "2\0\t", 10)},
    };
    for (const auto& c : cases) {
        try {
            rowsof(*csvrows(c.text));
            ADD_FAILURE() << c.what << ": read";
        } catch (const TableError& e) {
            EXPECT_EQ(e.what(), utf16) << c.what;
        }
    }
    EXPECT_EQ(rowsof(*csvrows(std::string("SiO2,n\n50,a\0b\n", 14))),
              (Rows{{1, {"SiO2", "n"}}, {2, {"50", std::string("a\0b", 3)}}}));
}

// A stop asked for while a table is read ends the reading within a block of
// it, wherever it is asked for, in the first pass or the second.
TEST(CsvTable, StopsWithinABlock) {
    std::string text = "Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,P_kbar,T_C\n";
    while (text.size() < (std::size_t{8} << 20)) text += "melt,50.2,1.6,14.9,9.5,7.7,11.4,2.7,0.16,2,1200\n";
    const auto rows = csvrows(text);
    const double block = 65536.0 / static_cast<double>(text.size());
    for (double at : {0.0, 0.3, 0.9}) {
        const std::optional<double> past = readpaststop(*rows, at);
        ASSERT_TRUE(past) << "at " << at << ": read to its end";
        EXPECT_LE(*past, block) << "at " << at;
    }
}

}  // namespace
