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
    const auto token = in.readtoken();
    if (!token) throw InputError(what + " expected, got the end of the file", filename, in.line());
    const auto value = parsedecimal(*token);
    if (!value) {
        // Quote at most a screenful of a runaway token.
        constexpr std::size_t shown = 60;
        const std::string quoted = token->size() > shown ? token->substr(0, shown) + "..." : *token;
        throw InputError(what + " expected, got \"" + visiblebytes(quoted) + "\"", filename, in.line());
    }
    return *value;
}
