// The record of host calls the plug-in makes, in order, and how arguments are written in it.
// Texts are quoted with C escapes so that a newline or carriage return in them stays visible.
#include "call_log.h"

#include "sim.h"

#include <cstdio>
#include <map>
#include <vector>

namespace sim {
namespace {

// Texts the plug-in hands over are its own buffers; reading stops here even without a terminator.
constexpr size_t kLongestText = 4096;

std::vector<std::string> entries;
std::map<uint32_t, std::string> roles;

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

namespace log {

void Reset() {
    entries.clear();
    roles.clear();
}

std::string Int(int64_t value) {
    return std::to_string(value);
}

std::string Float(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

std::string Text(const char* text) {
    if (!text)
        return "null";
    size_t length = 0;
    while (length < kLongestText && text[length])
        ++length;
    return Quote(std::string(text, length));
}

std::string DecodeWide(const uint16_t* text) {
    std::string out;
    if (!text)
        return out;
    for (size_t i = 0; i < kLongestText && text[i]; ++i)
        out += text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
    return out;
}

std::string Wide(const uint16_t* text) {
    return text ? Quote(DecodeWide(text)) : "null";
}

std::string Object(uint32_t address) {
    auto found = roles.find(address);
    return found != roles.end() ? found->second : Hex(address);
}

void NameObject(uint32_t address, const std::string& role) {
    roles[address] = role;
}

bool HasRole(uint32_t address, const std::string& role) {
    auto found = roles.find(address);
    return found != roles.end() && found->second == role;
}

void Append(std::string entry) {
    entries.push_back(std::move(entry));
}

} // namespace log

std::vector<std::string> CallLog() {
    return entries;
}

std::vector<std::string> CallsNamed(const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& entry : entries)
        if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
            entry[name.size()] == '(')
            found.push_back(entry);
    return found;
}

void ClearCallLog() {
    entries.clear();
}

} // namespace sim
