#include "table/xmlstream.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <mutex>

#include "table/tableerror.h"
#include "textio/textprims.h"

namespace {

xmlTextReaderPtr reader(void* r) { return static_cast<xmlTextReaderPtr>(r); }

std::string_view view(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The parser's first message, without its line end; the others follow from it.
extern "C" void keeperror(void* message, xmlErrorPtr error) {
    auto& kept = *static_cast<std::string*>(message);
    if (!kept.empty() || !error || !error->message || error->level < XML_ERR_ERROR) return;
    kept = error->message;
    while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' ')) kept.pop_back();
}

}  // namespace

XmlStream::XmlStream(std::unique_ptr<ZipPart> part, std::function<void()> check)
    : part_(std::move(part)), check_(std::move(check)) {
    // Once, before any thread parses.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    // No network, and entities left as references: a part expands to no more than it holds.
    reader_ = xmlReaderForIO(&XmlStream::readblock, nullptr, this, nullptr, nullptr, XML_PARSE_NONET);
    if (!reader_) throw std::bad_alloc();
    xmlTextReaderSetStructuredErrorHandler(reader(reader_), keeperror, &error_);
}

XmlStream::~XmlStream() { xmlFreeTextReader(reader(reader_)); }

int XmlStream::readblock(void* stream, char* into, int n) {
    auto& self = *static_cast<XmlStream*>(stream);
    try {
        self.check_();
        return static_cast<int>(self.part_->read(into, static_cast<std::size_t>(n)));
    } catch (...) {
        // Raised once libxml2 has let go: no exception crosses its frames.
        self.failure_ = std::current_exception();
        return -1;
    }
}

bool XmlStream::next() {
    const int read = xmlTextReaderRead(reader(reader_));
    if (failure_) std::rethrow_exception(failure_);
    if (read < 0 || !error_.empty())
        throw TableError("xlsx part " + showntext(part_->name()) + " is no well-formed XML" +
                         (error_.empty() ? std::string() : ": " + showntext(error_)));
    if (read == 0) return false;
    depth_ = xmlTextReaderDepth(reader(reader_));
    switch (xmlTextReaderNodeType(reader(reader_))) {
        case XML_READER_TYPE_ELEMENT: node_ = Node::start; break;
        case XML_READER_TYPE_END_ELEMENT: node_ = Node::end; break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_WHITESPACE:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: node_ = Node::text; break;
        default: node_ = Node::other;
    }
    return true;
}

std::string_view XmlStream::name() const { return view(xmlTextReaderConstLocalName(reader(reader_))); }

bool XmlStream::empty() const { return xmlTextReaderIsEmptyElement(reader(reader_)) == 1; }

std::optional<std::string> XmlStream::attribute(const char* name) const {
    xmlTextReaderPtr r = reader(reader_);
    if (xmlTextReaderMoveToAttribute(r, reinterpret_cast<const xmlChar*>(name)) != 1) return std::nullopt;
    std::string value(view(xmlTextReaderConstValue(r)));
    xmlTextReaderMoveToElement(r);
    return value;
}

std::string_view XmlStream::text() const { return view(xmlTextReaderConstValue(reader(reader_))); }
