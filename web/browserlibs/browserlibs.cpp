// The zip archive and XML parts of xlsx workbooks, read by the page's
// JavaScript (web/site/workbook.js) for the shims of zip.h and pugixml.hpp.
#include <emscripten/val.h>

#include <cstring>
#include <stdexcept>

#include "pugixml.hpp"
#include "zip.h"

using emscripten::val;

namespace {

// The view wraps module memory without copying, so it holds only while that memory neither moves
// nor grows. Callers here pass it straight into a JavaScript call and don't keep it.
val bytesview(const void* data, std::size_t size) {
    return val(emscripten::typed_memory_view(size, static_cast<const unsigned char*>(data)));
}

// Sizes the vector first, then lets the JavaScript array's own set() write into it through a view,
// so the bytes cross in one call.
std::vector<unsigned char> copied(const val& array) {
    std::vector<unsigned char> bytes(array["length"].as<std::size_t>());
    bytesview(bytes.data(), bytes.size()).call<void>("set", array);
    return bytes;
}

// Reads what workbook.js's xmltree encodes: for an element 1, its name, the
// count of its attributes as 4 bytes and each attribute's name and value; for
// a text 2 and its value; 3 closes an element. A string is its length in 4
// bytes (little-endian), then its UTF-8 bytes.
class TreeReader {
public:
    // Keeps a reference, not a copy, so the bytes must outlive the reader.
    explicit TreeReader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    void read(pugi::XmlTree& tree) {
        // Indexes of the elements still open, innermost last. Index 0 is the document node, which
        // load_buffer puts in place before reading.
        std::vector<std::size_t> open{0};
        while (at_ < bytes_.size()) {
            const unsigned char token = bytes_[at_++];
            if (token == 3) {
                open.pop_back();
                continue;
            }
            pugi::XmlTree::Node node;
            node.element = token == 1;
            if (node.element) {
                node.name = string();
                for (std::uint32_t n = word(); n > 0; --n) {
                    // Name and value are read in separate steps because C++ leaves the order of
                    // evaluating call arguments open, and both reads move at_.
                    std::string name = string();
                    node.attributes.emplace_back(std::move(name), string());
                }
            } else {
                node.value = string();
            }
            // The node is about to be stored at index nodes.size(), so its parent can record that
            // number before the push.
            tree.nodes[open.back()].children.push_back(tree.nodes.size());
            tree.nodes.push_back(std::move(node));
            // Only elements go on the stack, since a text has no closing token.
            if (token == 1) open.push_back(tree.nodes.size() - 1);
        }
    }

private:
    std::uint32_t word() {
        std::uint32_t w = 0;
        // Lowest byte first: 2C 01 00 00 gives 0x2C + (1 << 8) = 300. The byte is widened to
        // unsigned before the shift, so a high top byte can't reach a sign bit.
        for (int i = 0; i < 4; ++i) w |= std::uint32_t{bytes_[at_++]} << (8 * i);
        return w;
    }
    std::string string() {
        const std::uint32_t n = word();
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return s;
    }
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

zip_t* zip_open_from_source(zip_source_t* source, int, zip_error_t*) {
    const val parts = val::module_property("ziplist")(bytesview(source->data, source->size));
    // On null the source still belongs to the caller; the zip_t takes it over only once the
    // listing has succeeded.
    if (parts.isNull()) return nullptr;
    auto* zip = new zip_t{std::unique_ptr<zip_source_t>(source), {}, {}};
    const auto n = parts["length"].as<std::size_t>();
    // Names and sizes are filled in step, so one index serves both here and in the page's part
    // lookup.
    for (std::size_t i = 0; i < n; ++i) {
        zip->names.push_back(parts[i]["name"].as<std::string>());
        zip->sizes.push_back(parts[i]["size"].as<double>());
    }
    return zip;
}

zip_int64_t zip_name_locate(zip_t* zip, const char* name, zip_flags_t flags) {
    // Folds only ASCII letters and leaves other bytes of a UTF-8 name as they are.
    const auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    // The first match wins, so of two parts with the same name the later one isn't found.
    for (std::size_t i = 0; i < zip->names.size(); ++i)
        if (flags & ZIP_FL_NOCASE ? lower(zip->names[i]) == lower(name) : zip->names[i] == name)
            return static_cast<zip_int64_t>(i);
    return -1;
}

int zip_stat_index(zip_t* zip, zip_uint64_t index, zip_flags_t, zip_stat_t* stat) {
    if (index >= zip->sizes.size()) return -1;
    stat->valid = ZIP_STAT_SIZE;
    stat->size = zip->sizes[index];
    return 0;
}

zip_file_t* zip_fopen_index(zip_t* zip, zip_uint64_t index, zip_flags_t) {
    // The index goes over as a double, which JavaScript sees as an ordinary number.
    const val bytes = val::module_property("zippart")(bytesview(zip->source->data, zip->source->size),
                                                      static_cast<double>(index));
    if (bytes.isNull()) return nullptr;
    return new zip_file_t{copied(bytes), 0};
}

zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t n) {
    // Never more than what is left: a 10-byte part read 4 bytes at a time gives 4, 4, 2 and then
    // 0, which marks the end.
    const std::size_t count = std::min<std::size_t>(n, file->bytes.size() - file->at);
    std::memcpy(into, file->bytes.data() + file->at, count);
    file->at += count;
    return static_cast<zip_int64_t>(count);
}

namespace pugi {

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
    const val parsed = val::module_property("xmltree")(bytesview(data, size));
    // A string in place of the token array is the parser's message; the previous tree is then left
    // untouched.
    if (parsed.isString()) return {parsed.as<std::string>()};
    tree_->nodes.assign(1, XmlTree::Node{});
    // The copied bytes are a temporary that lives until the end of this statement, long enough for
    // the reader's reference to them.
    TreeReader(copied(parsed)).read(*tree_);
    return {};
}

}  // namespace pugi
