#pragma once
// An XML part of a zip archive read node by node, so that memory does not
// grow with the part: expat parses it a block at a time, and the nodes of a
// block are handed out one by one.
#include <expat.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "table/zipparts.h"

class XmlStream {
public:
    enum class Node { start, end, text };

    // Reads `part`, calling `check` before each block of it: what check
    // raises ends the reading with that error.
    XmlStream(std::unique_ptr<ZipPart> part, std::function<void()> check);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Moves to the next node; false at the end of the part. Every start has
    // its end, <c/> too. Raises a TableError, naming the part, for XML that
    // is not well-formed, has a document type declaration (entities a
    // workbook never needs) or holds a single piece (a tag, a comment) longer
    // than a row may be.
    bool next();

    Node node() const { return at().node; }
    // 0 for the root element; a node inside an element is one deeper, its end as deep.
    int depth() const { return at().depth; }
    // The element's name without its namespace prefix: writers choose prefixes freely.
    std::string_view name() const { return at().name; }
    // The attribute `name` of a start element, nothing when it has none.
    std::optional<std::string> attribute(std::string_view name) const;
    // A text node's text; text that follows text at one depth is one node.
    std::string_view text() const { return at().text; }

    // Bytes of the part read so far, and as it declares them.
    std::uint64_t done() const { return part_->done(); }
    std::uint64_t size() const { return part_->size(); }

private:
    struct Event {
        Node node;
        int depth;
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
    };
    const Event& at() const { return events_[next_ - 1]; }
    void feed();
    static void XMLCALL started(void* stream, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL ended(void* stream, const XML_Char* name);
    static void XMLCALL characters(void* stream, const XML_Char* text, int length);
    static void XMLCALL doctype(void* stream, const XML_Char*, const XML_Char*, const XML_Char*, int);

    std::unique_ptr<ZipPart> part_;
    std::function<void()> check_;
    XML_Parser parser_;
    std::vector<char> block_;
    std::vector<Event> events_;  // of the last block parsed
    std::size_t next_ = 0;       // of events_
    int depth_ = 0;
    bool ended_ = false;
    bool doctype_ = false;
    std::uint64_t silent_ = 0;   // bytes parsed since the last node
    std::exception_ptr failure_;
};
