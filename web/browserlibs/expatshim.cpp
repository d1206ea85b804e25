// expat's part for the page (expat.h): each block handed to the page's SAX
// parser, whose events come back as one text and are passed to the handlers.
#include <emscripten/val.h>

#include <string>
#include <string_view>
#include <vector>

#include "expat.h"

using emscripten::val;

// The events of a block, as xlsxhooks.js writes them: an element's start is
// \2 and its name, then \3 and the name and \4 and the value of each
// attribute; \5 starts a text, \6 is an element's end, \7 a document type
// declaration. The parser refuses those control characters in the XML.
namespace token {
constexpr char start = '\2', attribute = '\3', value = '\4', text = '\5', end = '\6', doctype = '\7';
constexpr const char* any = "\2\3\4\5\6\7";
}  // namespace token

struct XML_ParserStruct {
    explicit XML_ParserStruct(int id) : id(id) {}
    int id;
    void* data = nullptr;
    XML_StartElementHandler start = nullptr;
    XML_EndElementHandler end = nullptr;
    XML_CharacterDataHandler text = nullptr;
    XML_StartDoctypeDeclHandler doctype = nullptr;
    bool stopped = false;
    XML_Error error = 0;
    XML_Size line = 1;
    std::vector<std::string> open;  // names of the elements open
};

namespace {

// The messages given, each once: an error code names one.
std::vector<std::string>& messages() {
    static std::vector<std::string> said;
    return said;
}

XML_Error codeof(const std::string& message) {
    auto& said = messages();
    for (std::size_t i = 0; i < said.size(); ++i)
        if (said[i] == message) return static_cast<XML_Error>(i + 1);
    said.push_back(message);
    return static_cast<XML_Error>(said.size());
}

// A block's events, passed to the handlers until they stop the parser.
class Events {
public:
    explicit Events(std::string text) : text_(std::move(text)) {}

    void pass(XML_Parser p) {
        while (at_ < text_.size() && !p->stopped) {
            switch (text_[at_++]) {
            case token::start: {
                std::string name(piece());
                std::vector<std::string> pairs;
                while (at_ < text_.size() && text_[at_] == token::attribute) {
                    ++at_;
                    pairs.emplace_back(piece());
                    if (at_ < text_.size() && text_[at_] == token::value) ++at_;
                    pairs.emplace_back(piece());
                }
                std::vector<const XML_Char*> attributes;
                for (const std::string& s : pairs) attributes.push_back(s.c_str());
                attributes.push_back(nullptr);
                if (p->start) p->start(p->data, name.c_str(), attributes.data());
                p->open.push_back(std::move(name));
                break;
            }
            case token::text: {
                const std::string_view t = piece();
                if (p->text && !t.empty()) p->text(p->data, t.data(), static_cast<int>(t.size()));
                break;
            }
            case token::end:
                if (p->end) p->end(p->data, p->open.back().c_str());
                p->open.pop_back();
                break;
            case token::doctype:
                if (p->doctype) p->doctype(p->data, "", nullptr, nullptr, 0);
                break;
            }
        }
    }

private:
    std::string_view piece() {
        std::size_t next = text_.find_first_of(token::any, at_);
        if (next == std::string::npos) next = text_.size();
        const std::string_view s(text_.data() + at_, next - at_);
        at_ = next;
        return s;
    }
    std::string text_;
    std::size_t at_ = 0;
};

}  // namespace

XML_Parser XML_ParserCreate(const XML_Char*) {
    return new XML_ParserStruct(val::module_property("xmlbegin")().as<int>());
}

void XML_ParserFree(XML_Parser p) {
    val::module_property("xmlend")(p->id);
    delete p;
}

void XML_SetUserData(XML_Parser p, void* data) { p->data = data; }

void XML_SetElementHandler(XML_Parser p, XML_StartElementHandler start, XML_EndElementHandler end) {
    p->start = start;
    p->end = end;
}

void XML_SetCharacterDataHandler(XML_Parser p, XML_CharacterDataHandler text) { p->text = text; }

void XML_SetStartDoctypeDeclHandler(XML_Parser p, XML_StartDoctypeDeclHandler doctype) { p->doctype = doctype; }

XML_Status XML_StopParser(XML_Parser p, XML_Bool) {
    p->stopped = true;
    return XML_STATUS_OK;
}

XML_Status XML_Parse(XML_Parser p, const char* bytes, int size, int final) {
    if (p->stopped) return XML_STATUS_ERROR;
    const val block(emscripten::typed_memory_view(static_cast<std::size_t>(size), bytes));
    const val parsed = val::module_property("xmlparse")(p->id, block, final != 0);
    Events(parsed["events"].as<std::string>()).pass(p);
    p->line = parsed["line"].as<XML_Size>();
    if (parsed["error"].isString()) p->error = codeof(parsed["error"].as<std::string>());
    return p->stopped || p->error ? XML_STATUS_ERROR : XML_STATUS_OK;
}

XML_Error XML_GetErrorCode(XML_Parser p) { return p->error; }

const XML_Char* XML_ErrorString(XML_Error code) {
    return code > 0 && static_cast<std::size_t>(code) <= messages().size() ? messages()[code - 1].c_str() : "";
}

XML_Size XML_GetCurrentLineNumber(XML_Parser p) { return p->line; }
