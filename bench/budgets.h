// The console's budgets in instructions, per build, set from the exact counts in
// docs/performance.md: `frame_bench --check` (a CTest) fails when a count goes over one.
#pragma once

#include <cstdint>

namespace bench {

enum class Figure {
    OverPassThrough, // every instruction of the frame minus those of the pass-through hook's
    Own,             // the plug-in's own instructions (host routines not counted)
};

struct Budget {
    const char* variant; // as in Variants()
    Figure figure;
    uint64_t limit[6]; // builds 1 to 6
    bool everyBuild;   // false: checked in build 1 only (the first frame steps slowly)
};

// About 8% above the counts of docs/performance.md (the closed frame: two instructions), so that
// a change to the plug-in that costs more shows; one that goes over says why there.
constexpr Budget kBudgets[] = {
    {"closed", Figure::OverPassThrough, {24, 24, 24, 24, 24, 24}, true},
    {"open", Figure::Own, {440, 440, 440, 440, 440, 440}, true},
    {"PLAYER HEALTH GET submitted", Figure::Own, {3100, 3100, 3100, 3100, 3100, 3100}, true},
    {"TP to the 64th place submitted", Figure::Own, {2950, 2950, 2950, 2950, 2950, 2950}, true},
    {"first frame, full item file",
     Figure::Own,
     {190000, 190000, 190000, 190000, 190000, 190000},
     false},
    {"game start, 64 saved places", Figure::Own, {3600, 3600, 3600, 3600, 3600, 3600}, false},
    {"load (static initialisers)", Figure::Own, {7300, 26000, 26000, 23000, 24500, 24000}, true},
};

// Heap allocations from the plug-in's code over the command frames: always none.
constexpr long kAllocationBudget = 0;

} // namespace bench
