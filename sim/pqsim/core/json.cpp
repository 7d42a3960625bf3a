// A small JSON writer for pqsim's report: objects, arrays, escaped strings and fixed-point numbers.
// Escaping covers quotes, backslashes, control characters and bytes above 0x7F.
#include "pqsim/core/json.h"

#include "pqsim/core/text.h"

#include <cmath>
#include <cstdio>

namespace pqsim {

std::string JsonQuote(const std::string& text) {
    return "\"" + Escaped(text, Escapes::kJson) + "\"";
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

void JsonWriter::Message(const std::string& text) {
    BeforeValue();
    text_ += "\"" + EscapedButCharacters(text, Escapes::kJson) + "\"";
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
