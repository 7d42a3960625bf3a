// How the saved-locations loader's scan took a line's three numbers: which words it converted,
// from only a piece of a word or in hex, and why a number did not convert.
#include "pqsim/examine/location_numbers.h"

#include "pqsim/core/text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pqsim::locations {
namespace {

const char* const kAxes[] = {"x", "y", "z"};

bool IsBlankByte(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

size_t SkipBlanks(const std::string& text, size_t at) {
    while (at < text.size() && IsBlankByte(text[at]))
        ++at;
    return at;
}

size_t WordEnd(const std::string& text, size_t at) {
    while (at < text.size() && !IsBlankByte(text[at]))
        ++at;
    return at;
}

// The characters a decimal conversion takes from the start of text (0: none).
size_t NumberLength(const std::string& text) {
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return static_cast<size_t>(end - text.c_str());
}

bool WholeNumber(const std::string& word) {
    return !word.empty() && NumberLength(word) == word.size();
}

bool HexForm(const std::string& word) {
    size_t at = word[0] == '-' || word[0] == '+' ? 1 : 0;
    return word.compare(at, 2, "0x") == 0 || word.compare(at, 2, "0X") == 0;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    for (size_t at = SkipBlanks(text, 0); at < text.size(); at = SkipBlanks(text, at)) {
        size_t end = WordEnd(text, at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

} // namespace

const char* const kUnconverted[3] = {"x, y and z", "y and z", "z"};

void Warn(LocationCheck* check, int line, LocationWarning kind, const std::string& text) {
    check->notes.push_back({line, true, kind, text});
    ++check->warnings;
}

// Follows the scan "name x y z" over the line: a warning for each number read from only a piece of
// its word or in hex, and the word where the conversion stopped (empty at the line's end).
std::string FollowNumbers(const std::string& text, int converted, int line, LocationCheck* check) {
    size_t at = WordEnd(text, SkipBlanks(text, 0)); // past the name
    for (int i = 0; i < converted; ++i) {
        at = SkipBlanks(text, at);
        std::string word = text.substr(at, WordEnd(text, at) - at);
        size_t used = NumberLength(word);
        std::string axis = kAxes[i];
        if (used < word.size()) {
            std::string rest = word.substr(used);
            Warn(check, line, LocationWarning::kPartialNumber,
                 axis + " is read from only part of " + CQuoted(word) + ": " +
                     CQuoted(word.substr(0, used)) + "; the rest, " + CQuoted(rest) +
                     (i < 2 ? ", goes on to " + std::string(kAxes[i + 1]) : ", is ignored") +
                     (rest[0] == ',' ? " (decimal numbers take a point, not a comma)" : ""));
        } else if (HexForm(word)) {
            Warn(check, line, LocationWarning::kPartialNumber,
                 axis + " is read from " + CQuoted(word) + " as a hexadecimal number");
        }
        at += used;
    }
    at = SkipBlanks(text, at);
    return text.substr(at, WordEnd(text, at) - at);
}

// A name of several words: the place keeps the first, and the second is no number.
bool NameHasBlank(const std::string& text) {
    std::vector<std::string> words = Words(text);
    if (words.size() < 5 || WholeNumber(words[1]))
        return false;
    return std::all_of(words.end() - 3, words.end(), WholeNumber);
}

std::string JoinedName(const std::string& text) {
    std::vector<std::string> words = Words(text);
    std::string name = words[0];
    for (size_t i = 1; i + 3 < words.size(); ++i)
        name += "_" + words[i];
    return name;
}

void WarnUnconverted(const std::string& text, const std::string& name, int converted,
                     const std::string& stop, int line, LocationCheck* check) {
    if (converted == 0 && NameHasBlank(text)) {
        Warn(check, line, LocationWarning::kNameWithBlank,
             "the name has a blank: the place is named " + CQuoted(name) +
                 " and its numbers do not convert; a name is one word (e.g. " + JoinedName(text) +
                 ")");
        return;
    }
    std::string what =
        stop.empty() ? " is missing" : " did not convert (" + CQuoted(stop) + " is not a number)";
    Warn(check, line, LocationWarning::kBadNumbers,
         std::string(kAxes[converted]) + what + ": the record has 0 for " +
             kUnconverted[converted]);
}

} // namespace pqsim::locations
