#include "textio/compositionfile.h"

#include "textio/decimal.h"
#include "textio/errors.h"
#include "textio/textprims.h"

bool readtitle(LineReader& in, std::string& title) {
    title = in.readline();
    trimseps(title);
    return title == "*";
}

double readnumber(LineReader& in, const std::string& what, const std::string& filename) {
    if (!in.skipblanks()) throw InputError(what + " expected, got the end of the file", filename, in.line());
    // Read a byte at a time: a token of any length costs no memory.
    DecimalReader number;
    FieldText shown(60);  // at most a screenful of a runaway token
    for (int c = in.tokenbyte(); c != LineReader::eof; c = in.tokenbyte()) {
        number.add(static_cast<char>(c));
        shown.add(static_cast<char>(c));
    }
    const auto value = number.value();
    if (!value) throw InputError(what + " expected, got \"" + visiblebytes(shown.text()) + "\"", filename, in.line());
    return *value;
}
