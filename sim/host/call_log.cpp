// The record of host calls the plug-in makes, in order, kept as data; text is made only when an
// entry is printed. Texts are quoted with C escapes so that a newline or carriage return shows.
#include "host/call_log.h"
#include "host/routines.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>

namespace sim {
namespace {

// Texts the plug-in hands over are its own buffers; reading stops here even without a terminator.
constexpr size_t kLongestText = 4096;

// The routines whose log entries have always shown their result: what the line reader delivered
// is how a reader of the log tells what became of each line of a file.
const char* const kResultShown[] = {"ReadFileLine"};

std::deque<HostCall> entries;
std::deque<HostEvent> hostEvents;
LogOverflow overflow;
LogDropped dropped;
std::map<uint32_t, std::string> roles;
uint64_t sequence = 0;
int frame = 0;

std::string Hexadecimal(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// The C libraries spell these differently (glibc prints a NaN's sign, "-nan"; the Windows
// stand-in's does not): one spelling, so that the Linux and the Windows logs of the same calls
// compare equal.
std::string Number(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

bool ResultShown(const std::string& routine) {
    for (const char* name : kResultShown)
        if (routine == name)
            return true;
    return false;
}

// Hands the oldest entry of the window to the overflow: a host event goes before the plug-in call
// it was noted ahead of, as Trace() prints them.
void DropOldest() {
    if (!hostEvents.empty() &&
        (entries.empty() || hostEvents.front().after < entries.front().sequence)) {
        if (overflow.event)
            overflow.event(hostEvents.front());
        hostEvents.pop_front();
        ++dropped.hostEvents;
    } else {
        if (overflow.call)
            overflow.call(entries.front());
        entries.pop_front();
        ++dropped.calls;
    }
}

void KeepWindow() {
    while (entries.size() + hostEvents.size() > kCallLogWindow)
        DropOldest();
}

void Forget() {
    entries.clear();
    hostEvents.clear();
    dropped = LogDropped();
    if (overflow.reset)
        overflow.reset();
}

} // namespace

std::string QuotedText(const std::string& text) {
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

std::string HostValue::Print() const {
    switch (kind) {
    case kInt:
        return std::to_string(integer);
    case kFloat:
        return Number(number);
    case kText:
    case kWide:
        return QuotedText(text);
    case kObject:
        return text.empty() ? Hexadecimal(static_cast<uint64_t>(integer)) : text;
    case kHex:
        return Hexadecimal(static_cast<uint64_t>(integer));
    case kFloats: {
        std::string out = "[";
        for (size_t i = 0; i < floats.size(); ++i)
            out += (i ? ", " : "") + Number(floats[i]);
        return out + "]";
    }
    case kNull:
        break;
    }
    return "null";
}

std::string HostCall::Print() const {
    std::string out = routine + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        out += (i ? ", " : "") + arguments[i].Print();
    out += ")";
    if (result && ResultShown(routine))
        out += " -> " + result->Print();
    return out;
}

std::string HostEvent::Print() const {
    std::string out = "[host] " + what + "(";
    for (size_t i = 0; i < arguments.size(); ++i)
        out += (i ? ", " : "") + arguments[i].Print();
    return out + ")";
}

namespace log {

void Reset() {
    Forget();
    roles.clear();
    sequence = 0;
    frame = 0;
}

void BeginFrame() {
    ++frame;
}

HostValue Int(int64_t value) {
    HostValue out;
    out.kind = HostValue::kInt;
    out.integer = value;
    return out;
}

HostValue Float(double value) {
    HostValue out;
    out.kind = HostValue::kFloat;
    out.number = value;
    return out;
}

HostValue Hex(uint32_t value) {
    HostValue out;
    out.kind = HostValue::kHex;
    out.integer = value;
    return out;
}

HostValue Null() {
    return HostValue();
}

HostValue Text(const char* text) {
    if (!text)
        return Null();
    // memchr stops at the first terminator, so it reads no further than the loop it replaces.
    const void* end = std::memchr(text, 0, kLongestText);
    HostValue out;
    out.kind = HostValue::kText;
    out.text.assign(text, end ? static_cast<const char*>(end) - text : kLongestText);
    return out;
}

std::string DecodeWide(const uint16_t* text) {
    size_t length = 0;
    while (text && length < kLongestText && text[length])
        ++length;
    std::string out(length, '?');
    for (size_t i = 0; i < length; ++i)
        if (text[i] <= 0xFF)
            out[i] = static_cast<char>(text[i]);
    return out;
}

HostValue Wide(const uint16_t* text) {
    if (!text)
        return Null();
    HostValue out;
    out.kind = HostValue::kWide;
    out.text = DecodeWide(text);
    return out;
}

HostValue Object(uint32_t address) {
    HostValue out;
    out.kind = HostValue::kObject;
    out.integer = address;
    auto found = roles.find(address);
    if (found != roles.end())
        out.text = found->second;
    return out;
}

HostValue Floats(const float* values, int count) {
    HostValue out;
    out.kind = HostValue::kFloats;
    for (int i = 0; values && i < count; ++i)
        out.floats.push_back(values[i]);
    return out;
}

void NameObject(uint32_t address, const std::string& role) {
    roles[address] = role;
}

bool HasRole(uint32_t address, const std::string& role) {
    auto found = roles.find(address);
    return found != roles.end() && found->second == role;
}

void Append(const char* routine, std::vector<HostValue> arguments) {
    sites::NotePadWord(); // a change made before this call is logged before it
    HostCall entry;
    entry.sequence = ++sequence;
    entry.frame = frame;
    entry.routine = routine;
    entry.arguments = std::move(arguments);
    entries.push_back(std::move(entry));
    KeepWindow();
}

void HostSide(const char* what, std::vector<HostValue> arguments) {
    HostEvent event;
    event.after = sequence;
    event.frame = frame;
    event.what = what;
    event.arguments = std::move(arguments);
    hostEvents.push_back(std::move(event));
    KeepWindow();
}

void Result(HostValue value) {
    if (!entries.empty())
        entries.back().result = std::move(value);
}

} // namespace log

std::vector<HostCall> Calls() {
    return {entries.begin(), entries.end()};
}

void SetLogOverflow(LogOverflow to) {
    overflow = std::move(to);
}

LogDropped DroppedFromLog() {
    return dropped;
}

std::vector<std::string> CallLog() {
    std::vector<std::string> printed;
    for (const HostCall& entry : entries)
        printed.push_back(entry.Print());
    return printed;
}

std::vector<std::string> CallsNamed(const std::string& name) {
    std::vector<std::string> found;
    for (const HostCall& entry : entries)
        if (entry.routine == name)
            found.push_back(entry.Print());
    return found;
}

std::vector<HostEvent> HostEvents() {
    return {hostEvents.begin(), hostEvents.end()};
}

std::vector<std::string> Trace() {
    std::vector<std::string> printed;
    auto event = hostEvents.begin();
    for (const HostCall& entry : entries) {
        for (; event != hostEvents.end() && event->after < entry.sequence; ++event)
            printed.push_back(event->Print());
        printed.push_back(entry.Print());
    }
    for (; event != hostEvents.end(); ++event)
        printed.push_back(event->Print());
    return printed;
}

void ClearCallLog() {
    Forget();
}

} // namespace sim
