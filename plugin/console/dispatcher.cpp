// The dispatcher: splits a submitted line into words with the host's scan, walks the command
// table from the first row and runs the first row whose keywords the words match.
#include "dispatcher.h"

#include "gates.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int WordBufferSize = 64;
constexpr int MatchedKeywords = 3; // no row has more

} // namespace

void DispatchLine(const char* line) {
    char words[MaxKeywords][WordBufferSize] = {};
    ScanFormatted(line, "%63s %63s %63s %63s %63s %63s %63s %63s %63s", words[0], words[1],
                  words[2], words[3], words[4], words[5], words[6], words[7], words[8]);

    for (const CommandEntry& row : CommandTable) {
        // The argument starts after the matched words and one separator each, counted from the
        // word lengths: extra spaces typed before it move it to the left.
        size_t offset = 0;
        bool nextRow = false;
        for (int k = 0; k <= MatchedKeywords && !nextRow; ++k) {
            const bool wordsEnd = words[k][0] == '\0';
            const bool keywordsEnd = row.keywords[k] == nullptr;
            if (k > 0 && (wordsEnd || keywordsEnd)) {
                if (!keywordsEnd)
                    return; // a command begun but not finished ends the search
                // Past the end of the line the argument is empty; the bytes there are stale.
                row.handler(line + std::min(offset, std::strlen(line)));
                return;
            }
            if (k == MatchedKeywords || wordsEnd || keywordsEnd ||
                CompareText(words[k], row.keywords[k]) != 0)
                nextRow = true;
            offset += std::strlen(words[k]) + 1;
        }
    }
}
