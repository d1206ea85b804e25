#include "table/xlsxtable.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <vector>

#include "table/cells.h"
#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

// A part this large is no spreadsheet of analyses but likely a zip bomb.
constexpr zip_uint64_t largestpart = zip_uint64_t{1} << 30;
// Row 1048576, the last a worksheet can have.
constexpr long lastrow = 1048576;
// What the rows may hold, texts counted as if every cell held its own copy, as
// the records made of them will: this much for any sheet, and this many times
// the bytes of the parts read. Rows padded out to a far column, or one long
// shared string in many cells, go beyond it.
constexpr std::size_t heldbase = std::size_t{16} << 20;
constexpr std::size_t heldperbyte = 32;

class ZipArchive {
public:
    explicit ZipArchive(std::string_view bytes) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (source && !zip_) zip_source_free(source);
        zip_error_fini(&error);
        if (!zip_) throw TableError("not an xlsx workbook: the file is no zip archive");
    }
    ~ZipArchive() { zip_discard(zip_); }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The bytes of the part `name`, nothing when the archive lacks it. Part
    // names are compared ignoring case, as Office Open XML wants.
    std::optional<std::string> part(const std::string& name) const {
        const zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_NOCASE);
        if (index < 0) return std::nullopt;
        zip_stat_t stat;
        if (zip_stat_index(zip_, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw TableError("xlsx part " + showntext(name) + " cannot be read");
        if (stat.size > largestpart) throw TableError("xlsx part " + showntext(name) + " is too large to be a worksheet's");
        std::string data(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(zip_, index, 0);
        const bool read = file && zip_fread(file, data.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
        if (file) zip_fclose(file);
        if (!read) throw TableError("xlsx part " + showntext(name) + " cannot be read (damaged archive)");
        bytesread_ += data.size();
        return data;
    }

    // The bytes of the parts read so far, uncompressed.
    std::size_t bytesread() const { return bytesread_; }

private:
    zip_t* zip_ = nullptr;
    mutable std::size_t bytesread_ = 0;
};

pugi::xml_document parsexml(const std::string& data, const std::string& name) {
    pugi::xml_document doc;
    // Whitespace-only text is kept: a cell may hold just a blank.
    const auto result = doc.load_buffer(data.data(), data.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) throw TableError("xlsx part " + showntext(name) + " is no well-formed XML: " + result.description());
    return doc;
}

// Names without their namespace prefix: writers choose prefixes freely.
std::string_view localname(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node node, std::string_view name) {
    for (pugi::xml_node c : node.children())
        if (localname(c.name()) == name) return c;
    return {};
}

std::vector<pugi::xml_node> children(pugi::xml_node node, std::string_view name) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node c : node.children())
        if (localname(c.name()) == name) found.push_back(c);
    return found;
}

// The text of a string item: its <t>, or the <t> of each rich text run <r>.
// Phonetic runs (<rPh>) are readings of the text, not part of it.
std::string itemtext(pugi::xml_node item) {
    std::string text;
    for (pugi::xml_node c : item.children()) {
        if (localname(c.name()) == "t") text += c.child_value();
        if (localname(c.name()) == "r") text += child(c, "t").child_value();
    }
    return text;
}

// Target parts of the workbook's relationships by id; targets are relative to
// the workbook's folder unless they start with '/'.
std::map<std::string, std::string> workbookrels(const ZipArchive& zip, std::string& sharedstrings) {
    const std::string name = "xl/_rels/workbook.xml.rels";
    const auto data = zip.part(name);
    if (!data) throw TableError("not an xlsx workbook: it has no " + name);
    const auto doc = parsexml(*data, name);
    std::map<std::string, std::string> targets;
    for (pugi::xml_node rel : children(child(doc, "Relationships"), "Relationship")) {
        std::string target = rel.attribute("Target").value();
        target = target.starts_with('/') ? target.substr(1) : "xl/" + target;
        targets[rel.attribute("Id").value()] = target;
        if (std::string_view(rel.attribute("Type").value()).ends_with("/sharedStrings")) sharedstrings = target;
    }
    return targets;
}

// The workbook's sheets in tab order, as its workbook part lists them.
std::vector<pugi::xml_node> sheetnodes(const pugi::xml_document& workbook) {
    return children(child(child(workbook, "workbook"), "sheets"), "sheet");
}

pugi::xml_document workbookpart(const ZipArchive& zip) {
    const std::string name = "xl/workbook.xml";
    const auto data = zip.part(name);
    if (!data) throw TableError("not an xlsx workbook: it has no " + name);
    return parsexml(*data, name);
}

// The part of the sheet named `sheet`, or of the first sheet when it is empty.
std::string sheetpart(const ZipArchive& zip, const std::map<std::string, std::string>& targets,
                      const std::string& sheet) {
    const auto doc = workbookpart(zip);
    std::string names;
    for (pugi::xml_node s : sheetnodes(doc)) {
        const std::string sheetname = s.attribute("name").value();
        if (sheet.empty() || sheetname == sheet) {
            std::string id;  // r:id, whatever the prefix
            for (pugi::xml_attribute a : s.attributes())
                if (std::string_view(a.name()).find(':') != std::string_view::npos && localname(a.name()) == "id")
                    id = a.value();
            const auto target = targets.find(id);
            if (target == targets.end()) throw TableError("xlsx sheet " + quotedcell(sheetname) + " has no part in the workbook");
            return target->second;
        }
        names += (names.empty() ? "" : ", ") + quotedcell(sheetname);
    }
    if (sheet.empty()) throw TableError("the xlsx workbook holds no sheet");
    throw TableError("the xlsx workbook has no sheet " + quotedcell(sheet) + "; its sheets are " + names);
}

// The shared strings, each held once by the table.
std::vector<std::string_view> readsharedstrings(const ZipArchive& zip, const std::string& name, Table& table) {
    std::vector<std::string_view> strings;
    if (name.empty()) return strings;
    const auto data = zip.part(name);
    if (!data) return strings;
    const auto doc = parsexml(*data, name);
    for (pugi::xml_node item : children(child(doc, "sst"), "si")) strings.push_back(table.keep(itemtext(item)));
    return strings;
}

// A whole number from 1 to `last` written as digits alone; 0 for anything else
// (a sign read into n leaves it below 1).
long positive(std::string_view digits, long last) {
    long n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    const bool whole = ec == std::errc() && end == digits.data() + digits.size();
    return whole && n >= 1 && n <= last ? n : 0;
}

struct Reference {
    long column = 0;  // from 1
    long row = 0;
};

// A cell reference such as "C5"; nothing unless it is capital letters naming a
// column up to XFD followed by a row number.
std::optional<Reference> readreference(std::string_view ref) {
    std::size_t letters = 0;
    long column = 0;
    while (letters < ref.size() && ref[letters] >= 'A' && ref[letters] <= 'Z' && column <= long(lastcolumn))
        column = column * 26 + (ref[letters++] - 'A' + 1);
    const long row = positive(ref.substr(letters), lastrow);
    if (letters == 0 || column > long(lastcolumn) || row == 0) return std::nullopt;
    return Reference{column, row};
}

// What a cell gives: its text, held by the table, or the reason it has none.
struct CellText {
    std::string_view text;
    std::string fault;
};

CellText celltext(pugi::xml_node cell, const std::vector<std::string_view>& shared, Table& table) {
    const std::string_view type = cell.attribute("t").value();
    if (type == "inlineStr") return {table.keep(itemtext(child(cell, "is"))), {}};
    const pugi::xml_node v = child(cell, "v");
    // A formula's value is what the program that saved the file calculated;
    // files written without one cannot say what the cell shows. An empty
    // string is a string formula's value.
    if (child(cell, "f") && (!v || (*v.child_value() == '\0' && type != "str")))
        return {{}, "holds a formula without its saved value: open the workbook in a spreadsheet program and save it "
                    "there, which stores the value of every formula"};
    if (!v) return {};
    const std::string_view value = v.child_value();
    if (type == "b") return {value == "1" ? "TRUE" : "FALSE", {}};
    if (type == "s") {
        std::size_t index = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
        if (ec != std::errc() || end != value.data() + value.size() || index >= shared.size())
            throw TableError("xlsx cell " + showntext(cell.attribute("r").value()) + " refers to shared string " +
                             showntext(value) + ", which the workbook lacks");
        return {shared[index], {}};
    }
    return {table.keep(value), {}};  // a number, a formula's string result, an error code or a date
}

// Column letters as a spreadsheet shows them: 1 A, 27 AA.
std::string columnletters(long column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

// Reads the <row>s into the table. A row that cannot be placed (a row number
// that is none, or not after the one before) and cells that cannot be (a
// malformed reference, one in another row, given twice or out of order, a
// formula without its value) give the row faults; the rows after it are read.
void readrows(pugi::xml_node sheetdata, const std::vector<std::string_view>& shared, std::size_t partsbytes,
              Table& table) {
    const std::size_t budget = heldbase + heldperbyte * partsbytes;
    long last = 0;  // number of the last row placed
    std::size_t held = 0;
    for (pugi::xml_node r : children(sheetdata, "row")) {
        TableRow row{last + 1, {}, {}};
        // One fault of the whole row says why it is skipped; a bad row number
        // would make every reference in it a fault too.
        const auto fault = [&](long column, const std::string& what) {
            const auto whole = [](const TableFault& f) { return f.column < 0; };
            if (column >= 0 || std::none_of(row.faults.begin(), row.faults.end(), whole))
                row.faults.push_back({column, "row " + std::to_string(row.number) + ": " + what});
        };
        const std::string_view given = r.attribute("r").value();
        // The row's first cell, to find a badly numbered row by; only a fault needs it.
        const auto where = [r] {
            const std::string first = showntext(child(r, "c").attribute("r").value());
            return first.empty() ? std::string() : " (cell " + first + ")";
        };
        bool numbered = true;  // a row without a number of its own takes none from the rows after it
        if (r.attribute("r")) {
            if (const long n = positive(given, lastrow); n == 0) {
                numbered = false;
                row.faults.push_back({-1, (last == 0 ? "the first row" : "the row after row " + std::to_string(last)) +
                                              where() + " is numbered " + quotedcell(given) +
                                              ", which is no row number (1 to 1048576)"});
            } else if (n <= last) {
                row.faults.push_back({-1, "row " + std::to_string(n) + where() + " comes after row " +
                                              std::to_string(last) + ": rows out of order"});
                row.number = n;
            } else {
                row.number = n;
            }
        }
        long column = 0;
        for (pugi::xml_node c : children(r, "c")) {
            const pugi::xml_attribute ref = c.attribute("r");
            if (ref) {
                const auto at = readreference(ref.value());
                const auto shown = [ref] { return showntext(ref.value()); };  // for a fault alone
                if (!at) {
                    fault(-1, "cell reference " + quotedcell(ref.value()) + " is none (letters A to XFD, then a row number)");
                    continue;
                }
                if (at->row != row.number) {
                    fault(-1, "cell " + shown() + " lies in another row");
                    continue;
                }
                if (at->column <= column) {
                    fault(-1, "cell " + shown() + (at->column == column ? " is given twice" : " comes after " +
                              columnletters(column) + std::to_string(row.number) + ": cells out of order"));
                    continue;
                }
                column = at->column;
            } else if (++column > long(lastcolumn)) {
                fault(-1, "a cell lies beyond column XFD, the last a spreadsheet has");
                break;
            }
            const CellText cell = celltext(c, shared, table);
            if (!cell.fault.empty()) fault(column - 1, "cell " + columnletters(column) + std::to_string(row.number) + " " + cell.fault);
            if (cell.text.empty()) continue;
            const std::size_t width = std::max<std::size_t>(row.cells.size(), column);
            held += (width - row.cells.size()) * sizeof(std::string_view) + cell.text.size();
            if (held > budget)
                throw TableError("the sheet would take more than " + std::to_string(budget >> 20) +
                                 " MB of memory for its " + std::to_string(partsbytes >> 10) + " KB of XML (at cell " +
                                 columnletters(column) + std::to_string(row.number) +
                                 "): rows reach far to the right, or a long text fills many cells");
            row.cells.resize(width);
            row.cells[column - 1] = cell.text;
        }
        if (row.cells.empty() && row.faults.empty()) continue;
        if (numbered) last = std::max(last, row.number);
        table.width = std::max(table.width, row.cells.size());
        table.rows.push_back(std::move(row));
    }
}

}  // namespace

std::vector<std::string> sheetnamesin(std::string_view bytes) {
    const ZipArchive zip(bytes);
    const auto doc = workbookpart(zip);
    std::vector<std::string> names;
    for (pugi::xml_node s : sheetnodes(doc)) names.emplace_back(s.attribute("name").value());
    return names;
}

Table readxlsx(std::string_view bytes, const std::string& sheet) {
    const ZipArchive zip(bytes);
    std::string sharedname;
    const auto targets = workbookrels(zip, sharedname);
    const std::string partname = sheetpart(zip, targets, sheet);
    Table table;
    const auto shared = readsharedstrings(zip, sharedname, table);
    const auto data = zip.part(partname);
    if (!data) throw TableError("xlsx sheet part " + showntext(partname) + " is missing");
    const auto doc = parsexml(*data, partname);
    readrows(child(child(doc, "worksheet"), "sheetData"), shared, zip.bytesread(), table);
    return table;
}
