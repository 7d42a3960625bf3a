// Where the host's functions and variables sit in a build: the table of what the stand-in places,
// the start-up check that nothing overlaps, and the jump stubs written at the functions' places.
#pragma once

#include <cstdint>
#include <string>

namespace sim::layout {

enum class Variable {
    TextTable,
    DisplayInfo,
    TimeMilliseconds,
    ClockHours,
    ClockMinutes,
    TimeScale,
    ForcedWeather,
    CurrentArea,
    MaximumWantedLevel,
    MissionOffsets,
    MissionBuffer,
    MissionFlag,
};

// The variable's address in the current build, and its size in bytes.
uint32_t Address(Variable variable);
uint32_t Size(Variable variable);

// Checks that the probe, the site routines, the stubs, the variables and the record area of a
// build lie in the range, code in code pages, and that no two of them share a byte.
bool Check(int build, std::string* error);

// Writes a 5-byte jump to the stand-in's routine at each host function's address.
void WriteStubs(int build);

// Offsets of DisplayInfo's fields.
constexpr uint32_t kScreenWidth = 0x0C;
constexpr uint32_t kScreenHeight = 0x10;
constexpr uint32_t kMissionBufferSize = 35000;

} // namespace sim::layout
