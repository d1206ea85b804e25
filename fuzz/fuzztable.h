#pragma once
// Arbitrary bytes as a spreadsheet, as the fuzz target for tables and the
// replay of its corpus both drive it.
#include <cstddef>
#include <cstdint>

// The first byte chooses the reading: an even one reads the rest as CSV or
// TSV; an odd one as the parts of an xlsx workbook, separated by bytes 0x01:
// the rows of the sheet (inside <sheetData>), the shared strings (inside
// <sst>), and, when given, the workbook's relationships and the workbook
// itself, which are otherwise the usual ones; with bit 1 set the sheet
// "nope" is asked for. The table's header is then mapped and its rows read
// into records and the equivalent composition file. True when records were
// read, false when the table was refused with a RunError. Anything else is a
// fault and aborts: another exception, a control byte in a message, a row
// numbered below 1 or wider than the table, a row neither read nor skipped
// with a message.
bool fuzztable(const std::uint8_t* data, std::size_t size);
