// Timings of the steady frames taken side by side: many short rounds, each timing the pass-through,
// the closed and the open console in turn, so that a busy machine slows all three alike.
#pragma once

#include <string>

namespace bench {

struct TimingSettings {
    int rounds = 400;
    int framesPerRound = 25; // per variant, in one timed stretch
};

// Boots its own host on the game folder and prints the table: per variant and per ratio to the
// pass-through, the median and the quartiles over the rounds, and the number of rounds.
void PrintTimings(const std::string& gameDir, const TimingSettings& settings);

} // namespace bench
