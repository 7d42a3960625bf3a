// A small JSON writer for pqsim's report: objects, arrays, escaped strings and fixed-point numbers.
// It only writes; the output is one line with no spaces, the same bytes for the same calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pqsim {

// Quotes a byte string for JSON. Bytes 0x80..0xFF are taken as Latin-1 characters and written as
// \u00XX, so any byte string gives valid JSON text.
std::string JsonQuote(const std::string& text);

// A number with exactly three decimals ("%.3f"). JSON has no NaN or infinity: they are written as
// the strings "NaN", "Infinity" and "-Infinity", so a reader can tell them from a missing value.
std::string JsonFixed(double value);

class JsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(const std::string& name); // the next value is this member's
    void String(const std::string& text);
    // pqsim's own text, file names in it: its UTF-8 characters as the characters they are (\uXXXX,
    // so that the JSON stays ASCII whatever code page it is written in), any other byte as String
    // writes it.
    void Message(const std::string& text);
    void Fixed(double value);
    void Int(int64_t value);
    void Bool(bool value);
    void Null();
    const std::string& Text() const { return text_; }

  private:
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    std::string text_;
    std::vector<bool> empty_; // per open container: nothing written in it yet
    bool afterKey_ = false;
};

} // namespace pqsim
