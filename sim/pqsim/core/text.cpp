// Text helpers every room uses. One escaper for the three ways pqsim shows a byte it cannot show as
// it is: a C escape, a JSON escape, or \xNN alone.
#include "pqsim/core/text.h"

#include <cctype>
#include <cstdio>

namespace pqsim {
namespace {

// The escapes with a name; \b and \f are named only in JSON.
char NamedEscape(unsigned char byte, Escapes style) {
    switch (byte) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    case '\b':
        return style == Escapes::kJson ? 'b' : 0;
    case '\f':
        return style == Escapes::kJson ? 'f' : 0;
    default:
        return 0;
    }
}

} // namespace

std::string Escaped(const std::string& text, Escapes style) {
    std::string out;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        char name = style == Escapes::kHexOnly ? 0 : NamedEscape(byte, style);
        if (name != 0) {
            out += '\\';
            out += name;
        } else if (byte < 0x20 || byte >= 0x7F) {
            out +=
                style == Escapes::kJson ? "\\u" + HexDigits(byte, 4) : "\\x" + HexDigits(byte, 2);
        } else {
            out += c;
        }
    }
    return out;
}

std::string CEscaped(const std::string& text) {
    return Escaped(text, Escapes::kC);
}

std::string CQuoted(const std::string& text) {
    return "\"" + CEscaped(text) + "\"";
}

std::string Printable(const std::string& text) {
    return Escaped(text, Escapes::kHexOnly);
}

std::string ShownPath(const std::string& path) {
    std::string shown = path;
#ifdef _WIN32
    for (char& c : shown)
        c = c == '/' ? '\\' : c;
#endif
    return Escaped(shown, Escapes::kHexOnly);
}

std::string Trimmed(const std::string& text, const char* blanks) {
    size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) {
        return "";
    }
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::string HexDigits(uint64_t value, int width, bool capitals) {
    char text[24];
    std::snprintf(text, sizeof text, capitals ? "%0*llX" : "%0*llx", width,
                  static_cast<unsigned long long>(value));
    return text;
}

std::string HexText(uint32_t value) {
    return "0x" + HexDigits(value);
}

std::string ByteText(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        text += HexDigits(byte, 2);
    }
    return text;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : "\n") + line;
    }
    return joined;
}

size_t WithoutByteOrderMark(const std::string& text) {
    return text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
}

} // namespace pqsim
