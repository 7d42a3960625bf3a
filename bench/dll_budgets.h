// The shipped DLL's budgets in instructions, per build, set from its exact counts in
// docs/performance.md: `dll_counts --check` (the CTest dll_counts_under_wine) fails when a count
// goes over one.
#pragma once

#include <cstdint>

namespace bench {

struct DllBudget {
    const char* variant; // as dll_passes names its passes
    uint64_t own[6];     // inside the DLL's image, builds 1 to 6
};

// About 8% above the counts (the closed frame: two instructions). The quick set of the test counts
// the frames, the first frame and the game start in build 1 only (their code after the load does
// not depend on the build), and the load in all six.
constexpr DllBudget kDllBudgets[] = {
    {"closed", {15, 15, 15, 15, 15, 15}},
    {"open", {315, 315, 315, 315, 315, 315}},
    {"PLAYER HEALTH GET submitted", {2520, 2520, 2520, 2520, 2520, 2520}},
    {"TP to the 64th place submitted", {2420, 2420, 2420, 2420, 2420, 2420}},
    {"first frame, full item file", {165000, 165000, 165000, 165000, 165000, 165000}},
    {"game start, 64 saved places", {2650, 2650, 2650, 2650, 2650, 2650}},
    {"load (static initialisers)", {5200, 22850, 22200, 18850, 20700, 23450}},
};

} // namespace bench
