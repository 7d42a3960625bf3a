// Guard bytes around the host's records: a pattern in the gaps between them that neither the host
// nor the plug-in has reason to write, so that a write past a record can be seen afterwards.
#pragma once

#include <cstdint>

namespace sim::guards {

constexpr uint32_t kGuardSize = 16; // at least this many guard bytes follow every record
constexpr uint8_t kGuardByte = 0xFD;

// Fills [address, address + size) with the pattern and remembers it; Reset forgets them all.
void Add(uint32_t address, uint32_t size);
void Reset();

} // namespace sim::guards
