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

namespace {

struct Near {
    size_t distance, kept; // letters changed; letters of the word's start it keeps
    std::string word;
};

// The words near enough to be a slip for `word`, nearest first; between equals, the one that
// keeps more of the word's start, then the list's order.
std::vector<Near> NearWords(const std::string& word, const std::vector<std::string>& words) {
    const size_t limit = word.size() >= 4 ? 2 : 1;
    std::vector<Near> near;
    for (const std::string& candidate : words) {
        const size_t distance = EditDistance(word, candidate);
        // At most half of the candidate changed: "jump" is not a slip for "up".
        if (candidate == word || distance > limit || 2 * distance > candidate.size())
            continue;
        size_t kept = 0;
        while (kept < word.size() && kept < candidate.size() && word[kept] == candidate[kept])
            ++kept;
        near.push_back({distance, kept, candidate});
    }
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.kept > b.kept;
    });
    return near;
}

} // namespace

std::string Closest(const std::string& word, const std::vector<std::string>& words) {
    const std::vector<Near> near = NearWords(word, words);
    return near.empty() ? "" : near.front().word;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& words) {
    for (const std::string& candidate : words)
        if (candidate != word && Lower(candidate) == Lower(word))
            return "; did you mean " + candidate + "?";
    // Every word as near as the nearest that keeps the first letter ("sey": set or say, not key),
    // or as near as the nearest where none does.
    std::vector<Near> near = NearWords(word, words);
    const bool firstKept = !near.empty() && near.front().kept > 0;
    std::vector<std::string> offered;
    for (const Near& one : near)
        if (one.distance == near.front().distance && (one.kept > 0 || !firstKept) &&
            offered.size() < kMostOffered)
            offered.push_back(one.word);
    std::string list;
    for (size_t i = 0; i < offered.size(); ++i)
        list += (i == 0 ? "" : i + 1 == offered.size() ? " or " : ", ") + offered[i];
    return list.empty() ? "" : "; did you mean " + list + "?";
}

} // namespace pqsim
