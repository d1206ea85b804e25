#pragma once
// The part of pugixml's interface the xlsx reader uses, for the page: the XML
// is parsed by the page's SAX parser, through expat.h's stand-in, into a tree
// of elements and texts, so that the reader's logic and messages are the
// native ones. Comments and processing instructions are left out, as
// pugixml's default leaves them; texts of blanks alone are kept, as with
// parse_ws_pcdata.
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pugi {

inline constexpr unsigned parse_default = 0;
inline constexpr unsigned parse_ws_pcdata = 0;

struct XmlTree {
    struct Node {
        bool element = false;  // else a text (character data or CDATA)
        std::string name, value;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<std::size_t> children;
    };
    std::vector<Node> nodes;  // the document first
};

class xml_attribute {
public:
    xml_attribute() = default;
    explicit xml_attribute(const std::pair<std::string, std::string>* a) : a_(a) {}
    explicit operator bool() const { return a_ != nullptr; }
    const char* name() const { return a_ ? a_->first.c_str() : ""; }
    const char* value() const { return a_ ? a_->second.c_str() : ""; }

private:
    const std::pair<std::string, std::string>* a_ = nullptr;
};

class xml_node {
public:
    xml_node() = default;
    xml_node(const XmlTree* tree, std::size_t index) : tree_(tree), index_(index) {}
    explicit operator bool() const { return tree_ != nullptr; }
    bool operator!() const { return tree_ == nullptr; }

    const char* name() const { return tree_ && node().element ? node().name.c_str() : ""; }
    // The value of the first text among the children.
    const char* child_value() const;
    std::vector<xml_node> children() const;
    xml_attribute attribute(const char* name) const;
    std::vector<xml_attribute> attributes() const;

private:
    const XmlTree::Node& node() const { return tree_->nodes[index_]; }
    const XmlTree* tree_ = nullptr;
    std::size_t index_ = 0;
};

struct xml_parse_result {
    std::string error;  // empty: the text was well-formed
    explicit operator bool() const { return error.empty(); }
    const char* description() const { return error.c_str(); }
};

class xml_document : public xml_node {
public:
    xml_document() : xml_document(std::make_unique<XmlTree>(XmlTree{{XmlTree::Node{}}})) {}
    xml_parse_result load_buffer(const void* data, std::size_t size, unsigned options);

private:
    explicit xml_document(std::unique_ptr<XmlTree> tree) : xml_node(tree.get(), 0), tree_(std::move(tree)) {}
    std::unique_ptr<XmlTree> tree_;
};

}  // namespace pugi
