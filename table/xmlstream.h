#pragma once
// An XML part of a zip archive read node by node (libxml2's pull reader), so
// that memory does not grow with the part.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "table/zipparts.h"

class XmlStream {
public:
    enum class Node { other, start, end, text };

    // Reads `part`, calling `check` before each block of it: what check
    // raises ends the reading with that error.
    XmlStream(std::unique_ptr<ZipPart> part, std::function<void()> check);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Moves to the next node; false at the end of the part. Raises a
    // TableError, naming the part, for XML that is not well-formed.
    bool next();

    Node node() const { return node_; }
    int depth() const { return depth_; }
    // The element's name without its namespace prefix: writers choose prefixes freely.
    std::string_view name() const;
    // A start element with nothing in it (<c/>), which has no end.
    bool empty() const;
    // The attribute `name` of a start element, nothing when it has none.
    std::optional<std::string> attribute(const char* name) const;
    // A text node's text.
    std::string_view text() const;

    // Bytes of the part read so far, and as it declares them.
    std::uint64_t done() const { return part_->done(); }
    std::uint64_t size() const { return part_->size(); }

private:
    static int readblock(void* stream, char* into, int n);

    std::unique_ptr<ZipPart> part_;
    std::function<void()> check_;
    std::exception_ptr failure_;  // raised while libxml2 read a block
    std::string error_;           // the parser's first message
    void* reader_ = nullptr;
    Node node_ = Node::other;
    int depth_ = 0;
};
