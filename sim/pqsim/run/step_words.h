// The words and numbers of a step line, shared by the step parsers and the `set` fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pqsim {

using Words = std::vector<std::string>;

bool IsBlank(char c); // a space or a tab
Words SplitWords(const std::string& line);

// False when the word is not the number or lies outside low..high.
bool ParseInteger(const std::string& word, int64_t low, int64_t high, int64_t* out);
bool ParseHex(const std::string& word, int64_t low, int64_t high, int64_t* out); // 0x and digits
bool ParseAddress(const std::string& word, int64_t* out); // in the host range, hex or decimal
bool ParseReal(const std::string& word, double* out);     // finite

// "bad number 'WORD' (WHAT)".
std::string BadNumber(const std::string& word, const char* what);

} // namespace pqsim
