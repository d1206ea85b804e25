// The sheets of a workbook offered for a choice, and named when the first
// sheet is no table of analyses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "table/tableerror.h"
#include "table/xlsxsheets.h"
#include "testdir.h"
#include "textio/errors.h"

namespace {

const std::filesystem::path fixtures = std::filesystem::path(QUORVEX_SOURCE_DIR) / "tests/fixtures/tables";

}  // namespace

TEST(XlsxSheets, EachSheetWithItsFirstRow) {
    const std::vector<SheetPreview> sheets = xlsxsheets((fixtures / "readme_first.xlsx").string());
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0].name, "README");
    EXPECT_EQ(sheets[0].firstrow,
              (std::vector<std::string>{"note", "Glass analyses of the 2023 field season; the analyses are on the sheet Data."}));
    EXPECT_EQ(sheets[1].name, "Data");
    ASSERT_EQ(sheets[1].firstrow.size(), 13u);
    EXPECT_EQ(sheets[1].firstrow.front(), "Sample");
    EXPECT_EQ(sheets[1].firstrow.back(), "T_C");
    EXPECT_EQ(sheets[2].name, "Standards");
    EXPECT_EQ(sheets[2].firstrow, (std::vector<std::string>{"Standard", "SiO2", "FeO"}));
}

TEST(XlsxSheets, TheNoteNamesEverySheetAndTheOption) {
    EXPECT_EQ(sheetchoicenote((fixtures / "readme_first.xlsx").string()),
              "; the workbook's sheets are 'README', 'Data', 'Standards': choose one with --sheet NAME");
    EXPECT_EQ(sheetchoicenote((fixtures / "workbook.xlsx").string()),
              "; the workbook's sheets are 'Glasses', 'Second run': choose one with --sheet NAME");
    // A CSV file, and a file that is not there, have no sheets to name.
    EXPECT_EQ(sheetchoicenote((fixtures / "database.csv").string()), "");
    EXPECT_EQ(sheetchoicenote((owntestdir() / "none.xlsx").string()), "");
}

TEST(XlsxSheets, NoWorkbookIsRefused) {
    EXPECT_THROW(xlsxsheetnames((fixtures / "database.csv").string()), TableError);
    EXPECT_THROW(xlsxsheetnames((owntestdir() / "none.xlsx").string()), FileError);
}
