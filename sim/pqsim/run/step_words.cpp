// The words and numbers of a step line: split at blanks, whole numbers, hex, host addresses and
// decimals, each checked against its range, and the message for one that is not a number.
#include "pqsim/run/step_words.h"

#include "sim.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace pqsim {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

Words SplitWords(const std::string& line) {
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool ParseInteger(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    if (word.empty() || IsBlank(word[0])) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

// A number written 0x... in hex.
bool ParseHex(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X') ||
        word.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos ||
        word.size() > 10) {
        return false;
    }
    int64_t value = std::strtoll(word.c_str() + 2, nullptr, 16);
    if (value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool ParseAddress(const std::string& word, int64_t* out) {
    return ParseHex(word, sim::kRangeBegin, sim::kRangeEnd - 1, out) ||
           ParseInteger(word, sim::kRangeBegin, sim::kRangeEnd - 1, out);
}

bool ParseReal(const std::string& word, double* out) {
    if (word.empty() || IsBlank(word[0])) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) {
        return false;
    }
    *out = value;
    return true;
}

std::string BadNumber(const std::string& word, const char* what) {
    return "bad number '" + word + "' (" + what + ")";
}

} // namespace pqsim
