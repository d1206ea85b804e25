#include "table/xlsxtable.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <charconv>
#include <deque>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <utility>

#include "table/cells.h"
#include "table/tableerror.h"
#include "textio/errors.h"
#include "textio/textprims.h"

namespace {

// A sheet or shared strings part this large is no spreadsheet of analyses but
// likely a zip bomb; the workbook's other parts, read whole, are small.
constexpr std::uint64_t largestpart = std::uint64_t{1} << 30;
constexpr std::uint64_t largestsmallpart = std::uint64_t{16} << 20;
// What the shared strings may take in memory, each counted with its place in
// the list: far more than the names and notes of a sheet of analyses.
constexpr std::size_t sharedallowance = std::size_t{64} << 20;
constexpr std::size_t sharedblock = std::size_t{1} << 20;

pugi::xml_document parsexml(const std::string& data, const std::string& name) {
    pugi::xml_document doc;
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

std::string wholepart(const ZipArchive& zip, const std::string& name) {
    const auto data = zip.read(name, largestsmallpart, "a workbook's");
    if (!data) throw TableError("not an xlsx workbook: it has no " + name);
    return *data;
}

// Target parts of the workbook's relationships by id; targets are relative to
// the workbook's folder unless they start with '/'.
std::map<std::string, std::string> workbookrels(const ZipArchive& zip, std::string& sharedstrings) {
    const std::string name = "xl/_rels/workbook.xml.rels";
    const auto doc = parsexml(wholepart(zip, name), name);
    std::map<std::string, std::string> targets;
    for (pugi::xml_node rel : children(child(doc, "Relationships"), "Relationship")) {
        std::string target = rel.attribute("Target").value();
        target = target.starts_with('/') ? target.substr(1) : "xl/" + target;
        targets[rel.attribute("Id").value()] = target;
        if (std::string_view(rel.attribute("Type").value()).ends_with("/sharedStrings")) sharedstrings = target;
    }
    return targets;
}

// The workbook's sheets in tab order: each one's name and part, none when no
// relationship gives it one.
std::vector<std::pair<std::string, std::optional<std::string>>> sheetparts(
    const ZipArchive& zip, const std::map<std::string, std::string>& targets) {
    const std::string name = "xl/workbook.xml";
    const auto doc = parsexml(wholepart(zip, name), name);
    std::vector<std::pair<std::string, std::optional<std::string>>> sheets;
    for (pugi::xml_node s : children(child(child(doc, "workbook"), "sheets"), "sheet")) {
        std::string id;  // r:id, whatever the prefix
        for (pugi::xml_attribute a : s.attributes())
            if (std::string_view(a.name()).find(':') != std::string_view::npos && localname(a.name()) == "id")
                id = a.value();
        const auto target = targets.find(id);
        sheets.emplace_back(s.attribute("name").value(),
                            target == targets.end() ? std::nullopt : std::optional(target->second));
    }
    return sheets;
}

// Reads the text of a string item, the stream at its start (<si> or <is>):
// its <t>, or the <t> of each rich text run <r>. Phonetic runs (<rPh>) are
// readings of the text, not part of it. `keep` takes each piece of it.
template <class Keep>
void itemtext(XmlStream& xml, Keep keep) {
    const int depth = xml.depth();
    int textdepth = -1;  // of the text nodes being taken
    bool inrun = false, runtaken = false;
    while (xml.next() && !(xml.node() == XmlStream::Node::end && xml.depth() == depth)) {
        if (xml.node() == XmlStream::Node::start) {
            const bool t = xml.name() == "t";
            if (xml.depth() == depth + 1 && t) {
                textdepth = depth + 2;
            } else if (xml.depth() == depth + 1 && xml.name() == "r") {
                inrun = true;
                runtaken = false;
            } else if (inrun && xml.depth() == depth + 2 && t && !std::exchange(runtaken, true)) {
                textdepth = depth + 3;
            }
        } else if (xml.node() == XmlStream::Node::end) {
            if (xml.depth() == textdepth - 1) textdepth = -1;
            if (xml.depth() == depth + 1) inrun = false;
        } else if (xml.node() == XmlStream::Node::text && xml.depth() == textdepth) {
            keep(xml.text());
        }
    }
}

// Moves the stream past the end of the element it is at the start of.
void skipelement(XmlStream& xml) {
    const int depth = xml.depth();
    while (xml.next() && !(xml.node() == XmlStream::Node::end && xml.depth() == depth)) {}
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

// Column letters as a spreadsheet shows them: 1 A, 27 AA.
std::string columnletters(long column) {
    std::string letters;
    for (; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

std::function<void()> stopper(const std::atomic<bool>* cancel) {
    return [cancel] {
        if (cancel && cancel->load(std::memory_order_relaxed)) throw RunCancelled();
    };
}

}  // namespace

// A workbook's archive, its sheets and its shared strings.
class XlsxWorkbook {
public:
    XlsxWorkbook(std::unique_ptr<ZipArchive> zip, const std::function<void()>& check) : zip_(std::move(zip)) {
        std::string sharedname;
        const auto targets = workbookrels(*zip_, sharedname);
        sheets_ = sheetparts(*zip_, targets);
        if (!sharedname.empty()) readshared(sharedname, check);
    }

    const ZipArchive& zip() const { return *zip_; }
    const std::vector<std::pair<std::string, std::optional<std::string>>>& sheets() const { return sheets_; }

    // The part of the sheet named `sheet`, or of the first when it is empty.
    std::string partof(const std::string& sheet) const {
        std::string names;
        for (const auto& [name, part] : sheets_) {
            if (sheet.empty() || name == sheet) {
                if (!part) throw TableError("xlsx sheet " + quotedcell(name) + " has no part in the workbook");
                return *part;
            }
            names += (names.empty() ? "" : ", ") + quotedcell(name);
        }
        if (sheet.empty()) throw TableError("the xlsx workbook holds no sheet");
        throw TableError("the xlsx workbook has no sheet " + quotedcell(sheet) + "; its sheets are " + names);
    }

    // The shared string a cell gives by its index, the text of its <v>.
    std::string_view shared(std::string_view index, std::string_view ref) const {
        std::size_t i = 0;
        const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i);
        if (ec != std::errc() || end != index.data() + index.size() || i >= strings_.size())
            throw TableError("xlsx cell " + showntext(ref) + " refers to shared string " + showntext(index) +
                             ", which the workbook lacks");
        return strings_[i];
    }

private:
    void readshared(const std::string& name, const std::function<void()>& check) {
        std::unique_ptr<ZipPart> part = zip_->open(name, largestpart, "a workbook's shared strings");
        if (!part) return;
        XmlStream xml(std::move(part), check);
        std::size_t held = 0;  // the blocks' bytes, and each string's place in the list
        const auto allow = [&](std::size_t more) {
            if (more > sharedallowance - held)
                throw TableError("the workbook's shared strings would take more than " +
                                 std::to_string(sharedallowance >> 20) + " MB of memory, more than any sheet of "
                                 "analyses needs");
            held += more;
        };
        std::string text;
        bool insst = false;
        while (xml.next()) {
            if (xml.node() != XmlStream::Node::start) continue;
            if (xml.depth() == 0) insst = xml.name() == "sst";
            if (!insst || xml.depth() != 1 || xml.name() != "si") continue;
            text.clear();
            itemtext(xml, [&](std::string_view piece) {
                if (text.size() + piece.size() > sharedallowance - held) allow(text.size() + piece.size());
                text += piece;
            });
            allow(sizeof(std::string_view));
            strings_.push_back(keep(text, allow));
        }
    }

    // The text in a block that never moves, each block allowed for as it is made.
    template <class Allow>
    std::string_view keep(const std::string& text, Allow allow) {
        if (text.empty()) return {};
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < text.size()) {
            const std::size_t size = std::max(sharedblock, text.size());
            allow(size);
            blocks_.emplace_back().reserve(size);
        }
        std::string& block = blocks_.back();
        const std::size_t at = block.size();
        block += text;
        return std::string_view(block).substr(at);
    }

    std::unique_ptr<ZipArchive> zip_;
    std::vector<std::pair<std::string, std::optional<std::string>>> sheets_;
    std::deque<std::string_view> strings_;
    std::deque<std::string> blocks_;
};

std::unique_ptr<XlsxRows> XlsxRows::openfile(const std::string& path, const std::string& sheet,
                                             const std::atomic<bool>* cancel) {
    auto book = std::make_shared<const XlsxWorkbook>(ZipArchive::openfile(path), stopper(cancel));
    auto rows = std::make_unique<XlsxRows>(std::move(book), sheet);
    rows->stopon(cancel);
    return rows;
}

std::unique_ptr<XlsxRows> XlsxRows::openbytes(std::string bytes, const std::string& sheet) {
    return std::make_unique<XlsxRows>(
        std::make_shared<const XlsxWorkbook>(ZipArchive::openbytes(std::move(bytes)), stopper(nullptr)), sheet);
}

XlsxRows::XlsxRows(std::shared_ptr<const XlsxWorkbook> book, const std::string& sheet)
    : book_(std::move(book)), part_(book_->partof(sheet)) {
    rewind();
}

void XlsxRows::rewind() {
    sheet_.reset();
    std::unique_ptr<ZipPart> part = book_->zip().open(part_, largestpart, "a worksheet's");
    if (!part) throw TableError("xlsx sheet part " + showntext(part_) + " is missing");
    sheet_ = std::make_unique<XmlStream>(std::move(part), [this] { checkcancel(); });
    size_ = std::max<std::uint64_t>(1, sheet_->size());
    done_ = 0;
    sheetdata_ = 0;
    rows_ = last_ = 0;
}

double XlsxRows::fractionread() const {
    return static_cast<double>(done_.load(std::memory_order_relaxed)) / static_cast<double>(size_.load());
}

bool XlsxRows::next(TableRow& row) {
    bool worksheet = false;  // the root is a worksheet
    while (sheetdata_ < 2 && sheet_->next()) {
        XmlStream& xml = *sheet_;
        if (xml.node() == XmlStream::Node::end && xml.depth() == 1 && sheetdata_ == 1) break;
        if (xml.node() != XmlStream::Node::start) continue;
        if (sheetdata_ == 0) {
            if (xml.depth() == 0) worksheet = xml.name() == "worksheet";
            if (xml.depth() == 1 && worksheet && xml.name() == "sheetData") sheetdata_ = 1;
        } else if (xml.depth() == 2 && xml.name() == "row") {
            const bool holds = readrow(row);
            done_.store(xml.done(), std::memory_order_relaxed);
            if (holds) return true;
        }
    }
    sheetdata_ = 2;  // what follows the rows is not read
    done_ = size_.load();
    return false;
}

// A row that cannot be placed (a row number that is none, or not after the one
// before) and cells that cannot be (a malformed reference, one in another row,
// given twice or out of order, a formula without its value) give the row
// faults; the rows after it are read.
bool XlsxRows::readrow(TableRow& row) {
    XmlStream& xml = *sheet_;
    if (++rows_ > lastrow)
        throw TableError("the sheet holds more than " + std::to_string(lastrow) + " rows, the most a spreadsheet has");
    row.number = last_ + 1;
    row.cells.clear();
    row.faults.clear();
    text_.clear();
    placed_.clear();
    // A bad row number is the row's one fault of the whole row: it would make
    // every reference in it a fault too. Its message names the row's first
    // cell, between these two parts.
    const std::optional<std::string> given = xml.attribute("r");
    bool numbered = true;  // a row without a number of its own takes none from the rows after it
    std::string beforecell, aftercell;
    if (given) {
        if (const long n = positive(*given, lastrow); n == 0) {
            numbered = false;
            beforecell = last_ == 0 ? "the first row" : "the row after row " + std::to_string(last_);
            aftercell = " is numbered " + quotedcell(*given) + ", which is no row number (1 to 1048576)";
        } else {
            if (n <= last_) {
                beforecell = "row " + std::to_string(n);
                aftercell = " comes after row " + std::to_string(last_) + ": rows out of order";
            }
            row.number = n;
        }
    }
    RowState state{row.number, !beforecell.empty()};
    std::string firstcell;
    long cells = 0;
    while (xml.next() && !(xml.node() == XmlStream::Node::end && xml.depth() == 2)) {
            if (xml.node() != XmlStream::Node::start || xml.depth() != 3 || xml.name() != "c") continue;
            if (++cells > long(lastcolumn))
                throw TableError("row " + std::to_string(row.number) + " holds more than " + std::to_string(lastcolumn) +
                                 " cells, the most a spreadsheet row has");
            if (cells == 1) firstcell = showntext(xml.attribute("r").value_or(""));
            readcell(state, row.faults);
        }
    if (!beforecell.empty())
        row.faults.insert(row.faults.begin(),
                          {-1, beforecell + (firstcell.empty() ? "" : " (cell " + firstcell + ")") + aftercell});
    for (const Placed& p : placed_)
        row.cells.push_back({p.column, p.shared.data() ? p.shared : std::string_view(text_).substr(p.start, p.size)});
    if (row.cells.empty() && row.faults.empty()) return false;
    if (numbered) last_ = std::max(last_, row.number);
    return true;
}

void XlsxRows::readcell(RowState& state, std::vector<TableFault>& faults) {
    XmlStream& xml = *sheet_;
    const long number = state.number;
    const auto fault = [&](long column, const std::string& what) {
        if (column >= 0 || !std::exchange(state.wholefault, true))
            faults.push_back({column, "row " + std::to_string(number) + ": " + what});
    };
    const std::optional<std::string> ref = xml.attribute("r");
    const std::string type = xml.attribute("t").value_or("");
    if (ref) {
        const auto at = readreference(*ref);
        std::string unplaced;
        if (!at)
            unplaced = "cell reference " + quotedcell(*ref) + " is none (letters A to XFD, then a row number)";
        else if (at->row != number)
            unplaced = "cell " + showntext(*ref) + " lies in another row";
        else if (std::size_t(at->column) <= state.column)
            unplaced = "cell " + showntext(*ref) +
                       (std::size_t(at->column) == state.column
                            ? " is given twice"
                            : " comes after " + columnletters(long(state.column)) + std::to_string(number) +
                                  ": cells out of order");
        if (!unplaced.empty()) {
            fault(-1, unplaced);
            return skipelement(xml);
        }
        state.column = std::size_t(at->column);
    } else if (++state.column > lastcolumn) {
        throw TableError("row " + std::to_string(number) + ": a cell lies beyond column XFD, the last a spreadsheet has");
    }
    const std::size_t column = state.column;
    const std::string cellname = columnletters(long(column)) + std::to_string(number);
    const auto allow = [&](std::size_t size) {
        if (state.held + size + text_.size() > largestrow)
            throw TableError("row " + std::to_string(number) + " holds more than " + std::to_string(largestrow >> 20) +
                             " MB of text (at cell " + cellname + "), more than any row of analyses");
    };
    const auto keep = [&](std::string_view piece) {
        allow(piece.size());
        text_ += piece;
    };

    // The cell's <f>, and the first <v>, or for an inline string the first <is>.
    const bool inlinestring = type == "inlineStr";
    const std::size_t start = text_.size();
    bool formula = false, value = false;
    while (xml.next() && !(xml.node() == XmlStream::Node::end && xml.depth() == 3)) {
            if (xml.node() != XmlStream::Node::start || xml.depth() != 4) continue;
            const std::string_view name = xml.name();
            formula = formula || name == "f";
            if (!value && name == (inlinestring ? "is" : "v")) {
                value = true;
                if (inlinestring) {
                    itemtext(xml, keep);
                    continue;
                }
                while (xml.next() && !(xml.node() == XmlStream::Node::end && xml.depth() == 4))
                    if (xml.node() == XmlStream::Node::text && xml.depth() == 5) keep(xml.text());
            } else {
                skipelement(xml);
            }
        }

    // A formula's value is what the program that saved the file calculated;
    // files written without one cannot say what the cell shows. An empty
    // string is a string formula's value.
    std::string_view shared;
    if (!inlinestring) {
        if (formula && (!value || (text_.size() == start && type != "str"))) {
            text_.resize(start);
            return fault(long(column) - 1, "cell " + cellname + " holds a formula without its saved value: open the "
                                           "workbook in a spreadsheet program and save it there, which stores the "
                                           "value of every formula");
        }
        if (value && type == "b") {
            const bool yes = std::string_view(text_).substr(start) == "1";
            text_.resize(start);
            keep(yes ? "TRUE" : "FALSE");
        } else if (value && type == "s") {
            shared = book_->shared(std::string_view(text_).substr(start), ref ? *ref : cellname);
            text_.resize(start);
            allow(shared.size());
            state.held += shared.size();
        }
    }
    const std::size_t size = shared.data() ? shared.size() : text_.size() - start;
    if (size > 0) placed_.push_back({column - 1, shared, start, size});
}

std::vector<SheetPreview> xlsxsheets(const std::string& path) {
    errno = 0;
    if (!std::ifstream(path, std::ios::binary)) throw FileError(path, std::string("could not be opened: ") + std::strerror(errno));
    auto book = std::make_shared<const XlsxWorkbook>(ZipArchive::openfile(path), stopper(nullptr));
    std::vector<SheetPreview> heads;
    for (const auto& [name, part] : book->sheets()) {
        SheetPreview& head = heads.emplace_back();
        head.name = name;
        if (!part) continue;
        try {
            XlsxRows rows(book, name);
            TableRow row;
            if (!rows.next(row)) continue;
            for (const TableCell& cell : row.cells) {
                head.firstrow.resize(cell.column + 1);
                head.firstrow[cell.column] = cell.text;
            }
        } catch (const TableError&) {
            // Shown without a first row; choosing it says why it cannot be read.
        }
    }
    return heads;
}
