// The host's text routines: formatted scan and print (the C library's), exact comparison, and
// the text table that turns a key into 16-bit display text, read from text/names.txt.
#include "host/call_log.h"
#include "host/layout.h"
#include "host/null_returns.h"
#include "host/routines.h"
#include "platform/platform.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace sim {
namespace {

constexpr size_t kLongestKey = 256;
constexpr char kTextTablePath[] = "/text/names.txt";

// Keys as the file spells them; std::map keeps each text at a fixed address for the caller.
std::map<std::string, std::u16string> table;
// Keys the file does not know answer with themselves, kept here for the same reason.
std::map<std::string, std::u16string> unknownKeys;
// Where each scan since boot was to put its first field.
std::vector<uint32_t> scanTargets;

std::u16string Widen(const std::string& text) {
    std::u16string wide;
    for (unsigned char c : text)
        wide += static_cast<char16_t>(c);
    return wide;
}

// A text of the file: one unit per byte, and "\uXXXX" for a unit beyond one byte, which the game's
// own texts have and a byte file cannot hold.
std::u16string Unescape(const std::string& text) {
    std::u16string wide;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text.compare(i, 2, "\\u") == 0 && i + 6 <= text.size() &&
                            std::all_of(text.begin() + i + 2, text.begin() + i + 6,
                                        [](unsigned char c) { return std::isxdigit(c); });
        if (escape) {
            wide += static_cast<char16_t>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
            i += 5;
        } else {
            wide += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
        }
    }
    return wide;
}

// Lines "KEY=Display text"; lines without '=' are ignored, the line end is not part of the text.
void LoadTable(const std::string& gameDir) {
    table.clear();
    unknownKeys.clear();
    FILE* file = platform::OpenFile(gameDir + kTextTablePath, "rb");
    if (!file)
        return;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        char* equals = std::strchr(line, '=');
        if (!equals || equals == line)
            continue;
        *equals = 0;
        table[line] = Unescape(equals + 1);
    }
    std::fclose(file);
}

} // namespace

namespace text {

void Reset(const std::string& gameDir) {
    LoadTable(gameDir);
    scanTargets.clear();
    log::NameObject(layout::Address(layout::Variable::TextTable), "texttable");
}

} // namespace text

namespace routines {

int ScanFormatted(const char* text, const char* format, ...) {
    log::Call("ScanFormatted", log::Text(text), log::Text(format));
    if (!text || !format)
        return -1;
    va_list fields;
    va_start(fields, format);
    if (std::strchr(format, '%')) {
        va_list first;
        va_copy(first, fields);
        scanTargets.push_back(
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(va_arg(first, void*))));
        va_end(first);
    }
    int converted = std::vsscanf(text, format, fields);
    va_end(fields);
    return log::Returns(converted, log::Int(converted));
}

int PrintFormatted(char* buffer, const char* format, ...) {
    log::Call("PrintFormatted", log::Text(format));
    if (!buffer || !format)
        return -1;
    va_list values;
    va_start(values, format);
    int written = std::vsprintf(buffer, format, values);
    va_end(values);
    return log::Returns(written, log::Int(written));
}

int CompareText(const char* a, const char* b) {
    log::Call("CompareText", log::Text(a), log::Text(b));
    int order = !a || !b ? (a == b ? 0 : 1) : std::strcmp(a, b);
    return log::Returns(order, log::Int(order));
}

const uint16_t* HOST_THISCALL LookupText(uint32_t tableObject, const char* key) {
    log::Call("LookupText", log::Object(tableObject), log::Text(key));
    if (nulls::Active(nulls::Routine::kLookupText))
        return log::Returns<const uint16_t*>(nullptr, log::Object(0));
    std::string name = key ? std::string(key, strnlen(key, kLongestKey)) : std::string();
    auto found = table.find(name);
    const std::u16string& text =
        found != table.end() ? found->second : unknownKeys.emplace(name, Widen(name)).first->second;
    const auto* wide = reinterpret_cast<const uint16_t*>(text.c_str());
    return log::Returns(wide, log::Wide(wide));
}

} // namespace routines

std::vector<uint32_t> ScanTargets() {
    return scanTargets;
}
} // namespace sim
