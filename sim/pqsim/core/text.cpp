// Texts from files and from the host shown on a terminal or in a message: C escapes for every
// byte outside printable ASCII, so a binary file cannot drive the user's terminal.
#include "text.h"

#include <cstdio>

namespace pqsim {
namespace {

char NamedEscape(char c) {
    switch (c) {
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    case '\\':
        return '\\';
    case '"':
        return '"';
    default:
        return 0;
    }
}

} // namespace

std::string CEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (char name = NamedEscape(c)) {
            out += '\\';
            out += name;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", static_cast<unsigned>(byte));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string CQuoted(const std::string& text) {
    return "\"" + CEscaped(text) + "\"";
}

} // namespace pqsim
