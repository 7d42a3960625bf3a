// A small JSON writer for pqsim's report: objects, arrays, escaped strings and fixed-point numbers.
// Escaping covers quotes, backslashes, control characters and bytes above 0x7F.
#include "json.h"

#include <cmath>
#include <cstdio>

namespace pqsim {

namespace {

// The short escapes JSON has names for; 0 when the byte has none.
char ShortEscape(unsigned char byte) {
    switch (byte) {
    case '"':
        return '"';
    case '\\':
        return '\\';
    case '\b':
        return 'b';
    case '\f':
        return 'f';
    case '\n':
        return 'n';
    case '\r':
        return 'r';
    case '\t':
        return 't';
    default:
        return 0;
    }
}

void AppendEscaped(std::string* out, unsigned char byte) {
    char name = ShortEscape(byte);
    if (name != 0) {
        out->push_back('\\');
        out->push_back(name);
    } else if (byte < 0x20 || byte >= 0x7F) {
        char code[8];
        std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(byte));
        out->append(code);
    } else {
        out->push_back(static_cast<char>(byte));
    }
}

} // namespace

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        AppendEscaped(&out, static_cast<unsigned char>(c));
    }
    out.push_back('"');
    return out;
}

std::string JsonFixed(double value) {
    if (std::isnan(value)) {
        return "\"NaN\"";
    }
    if (std::isinf(value)) {
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    char number[400]; // the largest double has 309 digits before the point
    std::snprintf(number, sizeof number, "%.3f", value);
    return number;
}

std::string HexText(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(value));
    return text;
}

void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) {
        if (!empty_.back()) {
            text_.push_back(',');
        }
        empty_.back() = false;
    }
}

void JsonWriter::Open(char bracket) {
    BeforeValue();
    text_.push_back(bracket);
    empty_.push_back(true);
}

void JsonWriter::Close(char bracket) {
    if (!empty_.empty()) {
        empty_.pop_back();
    }
    text_.push_back(bracket);
}

void JsonWriter::BeginObject() {
    Open('{');
}
void JsonWriter::EndObject() {
    Close('}');
}
void JsonWriter::BeginArray() {
    Open('[');
}
void JsonWriter::EndArray() {
    Close(']');
}

void JsonWriter::Key(const std::string& name) {
    BeforeValue();
    text_ += JsonQuote(name);
    text_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::String(const std::string& text) {
    BeforeValue();
    text_ += JsonQuote(text);
}

void JsonWriter::Fixed(double value) {
    BeforeValue();
    text_ += JsonFixed(value);
}

void JsonWriter::Int(int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

} // namespace pqsim
