// "Did you mean": edit distance and the closest of a list.
#include "pqsim/core/suggest.h"

#include "pqsim/core/text.h"

#include <algorithm>
#include <cstdint>

namespace pqsim {

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string Closest(const std::string& word, const std::vector<std::string>& words) {
    const size_t limit = word.size() >= 4 ? 2 : 1;
    std::string best;
    size_t bestRank = SIZE_MAX;
    for (const std::string& candidate : words) {
        const size_t distance = EditDistance(word, candidate);
        // At most half of the candidate changed: "jump" is not a slip for "up".
        if (candidate == word || distance > limit || 2 * distance > candidate.size())
            continue;
        // The nearest first; between equals, the one that keeps more of the word's start ("sey":
        // set, not say or key).
        size_t kept = 0;
        while (kept < word.size() && kept < candidate.size() && word[kept] == candidate[kept])
            ++kept;
        const size_t rank = 64 * distance + (kept < 63 ? 63 - kept : 0);
        if (rank < bestRank) {
            best = candidate;
            bestRank = rank;
        }
    }
    return best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& words) {
    for (const std::string& candidate : words)
        if (candidate != word && Lower(candidate) == Lower(word))
            return "; did you mean " + candidate + "?";
    const std::string closest = Closest(word, words);
    return closest.empty() ? "" : "; did you mean " + closest + "?";
}

} // namespace pqsim
