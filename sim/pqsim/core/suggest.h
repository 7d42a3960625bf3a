// "Did you mean": the word among those a place takes that a mistyped one was probably meant to be,
// the same rule for command words, keyword arguments, catalogue names, steps and `set` fields.
#pragma once

#include <string>
#include <vector>

namespace pqsim {

// Letters to change, add or drop to turn one word into the other.
size_t EditDistance(const std::string& a, const std::string& b);

// The nearest of `words` one or two letters from `word` (one for a word of up to three letters),
// changing at most half of its letters; between equally near ones, the one that keeps more of the
// word's start, else the first in their order. "" when none is that close; equal words are not
// suggested.
std::string Closest(const std::string& word, const std::vector<std::string>& words);

// For a name pqsim itself did not know (a step, a `set` field): "; did you mean set or say?", the
// one that differs only in capitals first, else every one as near as the nearest (those keeping
// the word's first letter when any does; at most kMostOffered), or "" when none is close.
constexpr size_t kMostOffered = 3;
std::string DidYouMean(const std::string& word, const std::vector<std::string>& words);

} // namespace pqsim
