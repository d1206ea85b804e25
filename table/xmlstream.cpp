/*
 * Turns expat's callbacks into nodes the caller pulls: next() walks the queue events_ and, once it
 * is used up, feed() parses another block of the part. The handlers fill the queue or record why
 * they stopped the parser, and feed() raises what they recorded. The accessors look at the event
 * before next_, so they need a next() that returned true, and their views last until a later
 * next() feeds again.
 */
#include "table/xmlstream.h"

#include <new>

#include "table/table.h"
#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

constexpr std::size_t blocksize = std::size_t{64} << 10;

// Names without their namespace prefix.
std::string_view localname(std::string_view name) {
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace

XmlStream::XmlStream(std::unique_ptr<ZipPart> part, std::function<void()> check)
    : part_(std::move(part)), check_(std::move(check)), parser_(XML_ParserCreate(nullptr)), block_(blocksize) {
    if (!parser_) throw std::bad_alloc();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &XmlStream::started, &XmlStream::ended);
    XML_SetCharacterDataHandler(parser_, &XmlStream::characters);
    XML_SetStartDoctypeDeclHandler(parser_, &XmlStream::doctype);
}

XmlStream::~XmlStream() { XML_ParserFree(parser_); }

// The handlers only keep what they are told: a failure to keep it stops the
// parser and is raised once expat has returned, no exception crossing it.
void XMLCALL XmlStream::started(void* stream, const XML_Char* name, const XML_Char** attributes) {
    auto& self = *static_cast<XmlStream*>(stream);
    try {
        Event& e = self.events_.emplace_back(Event{Node::start, self.depth_++, std::string(localname(name)), {}, {}});
        // Names and values alternate up to a null. The names keep their prefix, unlike the
        // element's: r:id is found as r:id, not id.
        for (const XML_Char** a = attributes; *a; a += 2) e.attributes.emplace_back(a[0], a[1]);
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.parser_, XML_FALSE);
    }
}

void XMLCALL XmlStream::ended(void* stream, const XML_Char* name) {
    auto& self = *static_cast<XmlStream*>(stream);
    try {
        // Decremented first, to match the start: with b inside the root a, both nodes of b have
        // depth 1.
        self.events_.push_back(Event{Node::end, --self.depth_, std::string(localname(name)), {}, {}});
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.parser_, XML_FALSE);
    }
}

void XMLCALL XmlStream::characters(void* stream, const XML_Char* text, int length) {
    auto& self = *static_cast<XmlStream*>(stream);
    try {
        // Expat may give one run of text in several calls; those within a block are joined here.
        if (self.events_.empty() || self.events_.back().node != Node::text)
            self.events_.push_back(Event{Node::text, self.depth_, {}, {}, {}});
        self.events_.back().text.append(text, static_cast<std::size_t>(length));
    } catch (...) {
        self.failure_ = std::current_exception();
        XML_StopParser(self.parser_, XML_FALSE);
    }
}

void XMLCALL XmlStream::doctype(void* stream, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& self = *static_cast<XmlStream*>(stream);
    // Called before the internal subset is read, so no entity declared there is expanded.
    self.doctype_ = true;
    XML_StopParser(self.parser_, XML_FALSE);
}

void XmlStream::feed() {
    check_();
    const std::size_t n = part_->read(block_.data(), block_.size());
    ended_ = n == 0;
    events_.clear();
    next_ = 0;
    const XML_Status status = XML_Parse(parser_, block_.data(), static_cast<int>(n), ended_);
    // A stop by a handler also makes XML_Parse fail, so its cause is raised before status is
    // looked at; else it would pass for malformed XML.
    if (failure_) std::rethrow_exception(failure_);
    const std::string part = "xlsx part " + showntext(part_->name());
    if (doctype_) throw TableError(part + " declares a document type, which no workbook does");
    if (status != XML_STATUS_OK)
        throw TableError(part + " is no well-formed XML: " + XML_ErrorString(XML_GetErrorCode(parser_)) + " (line " +
                         std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
    // Expat holds a piece it has not finished whole: one past a row's size is no sheet's.
    silent_ = events_.empty() ? silent_ + n : 0;
    // Two full blocks without a node make silent_ 131,072; a node in the next sets it back to 0.
    if (silent_ > largestrow)
        throw TableError(part + " holds a tag or comment longer than " + std::to_string(largestrow >> 20) + " MB");
}

bool XmlStream::next() {
    // A loop, as a block that ends inside a long tag may yield no node.
    while (next_ == events_.size()) {
        if (ended_) return false;
        feed();
    }
    ++next_;
    return true;
}

std::optional<std::string> XmlStream::attribute(std::string_view name) const {
    for (const auto& [key, value] : at().attributes)
        if (key == name) return value;
    return std::nullopt;
}
