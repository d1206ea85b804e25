// pugixml's part for the page (pugixml.hpp): the tree built from the events
// of expat.h's stand-in.
#include <string>
#include <vector>

#include "expat.h"
#include "pugixml.hpp"

namespace pugi {

namespace {

// Builds the tree as the parser's handlers are called.
struct Builder {
    XmlTree& tree;
    // The elements still open, innermost last; the document at index 0 stays at the bottom and
    // parents the top-level nodes.
    std::vector<std::size_t> open{0};

    // Nodes refer to each other by index because push_back may move the whole vector, which would
    // break pointers.
    std::size_t add(XmlTree::Node node) {
        tree.nodes[open.back()].children.push_back(tree.nodes.size());
        tree.nodes.push_back(std::move(node));
        return tree.nodes.size() - 1;
    }
    static void XMLCALL started(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& b = *static_cast<Builder*>(data);
        XmlTree::Node node{true, name, {}, {}, {}};
        // The array alternates names and values and ends with a null pointer, hence the step of
        // two.
        for (const XML_Char** a = attributes; *a; a += 2) node.attributes.emplace_back(a[0], a[1]);
        b.open.push_back(b.add(std::move(node)));
    }
    static void XMLCALL ended(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }
    // Text that follows text is one node.
    static void XMLCALL characters(void* data, const XML_Char* text, int length) {
        auto& b = *static_cast<Builder*>(data);
        // This reference points into the node vector, so it must not be used after add(), which
        // may move the nodes.
        const auto& siblings = b.tree.nodes[b.open.back()].children;
        // The parser may deliver one run in pieces: "ab" then "cd" becomes a single "abcd", so
        // child_value returns it whole. An element in between starts a new text.
        if (siblings.empty() || b.tree.nodes[siblings.back()].element)
            b.add(XmlTree::Node{false, {}, std::string(text, length), {}, {}});
        else
            b.tree.nodes[siblings.back()].value.append(text, length);
    }
};

}  // namespace

// The pointer leads into the tree and lasts only until the document is loaded again.
const char* xml_node::child_value() const {
    if (tree_)
        for (std::size_t c : node().children)
            if (!tree_->nodes[c].element) return tree_->nodes[c].value.c_str();
    return "";
}

std::vector<xml_node> xml_node::children() const {
    std::vector<xml_node> found;
    if (tree_)
        for (std::size_t c : node().children) found.emplace_back(tree_, c);
    return found;
}

xml_attribute xml_node::attribute(const char* name) const {
    if (tree_)
        for (const auto& a : node().attributes)
            if (a.first == name) return xml_attribute(&a);
    return {};
}

std::vector<xml_attribute> xml_node::attributes() const {
    std::vector<xml_attribute> found;
    if (tree_)
        for (const auto& a : node().attributes) found.emplace_back(&a);
    return found;
}

xml_parse_result xml_document::load_buffer(const void* data, std::size_t size, unsigned) {
    // Replaces the nodes inside the same XmlTree, since the document's own xml_node base points to
    // that object.
    tree_->nodes.assign(1, XmlTree::Node{});
    Builder builder{*tree_};
    const XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, &Builder::started, &Builder::ended);
    XML_SetCharacterDataHandler(parser, &Builder::characters);
    // The whole text goes in as one final block, so all handlers have run, with the local builder
    // still alive, when this returns.
    const XML_Status status = XML_Parse(parser, static_cast<const char*>(data), static_cast<int>(size), 1);
    xml_parse_result result;
    // The code is read from the parser, so this must come before XML_ParserFree. After an error
    // the tree keeps the nodes built so far.
    if (status != XML_STATUS_OK) result.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return result;
}

}  // namespace pugi
