#include "textio/linereader.h"

void LineReader::endline(int c) {
    ++line_;
    if (c == '\r' && peek() == '\n') buf_->sbumpc();
}

int LineReader::linebyte() {
    const int c = peek();
    if (c == eof) return eof;
    buf_->sbumpc();
    if (c == '\n' || c == '\r') {
        endline(c);
        return eof;
    }
    return c;
}

std::string LineReader::readline() {
    std::string text;
    for (int c = linebyte(); c != eof; c = linebyte()) text.push_back(static_cast<char>(c));
    return text;
}

std::optional<std::string> LineReader::readtoken() {
    int c = peek();
    while (c != eof && c <= ' ') {
        buf_->sbumpc();
        if (c == '\n' || c == '\r') endline(c);
        c = peek();
    }
    if (c == eof) return std::nullopt;
    std::string token;
    while (c != eof && c > ' ') {
        token.push_back(static_cast<char>(c));
        buf_->sbumpc();
        c = peek();
    }
    return token;
}
