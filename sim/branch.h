// The 5-byte relative CALL and JMP that the host's call sites and function stubs are made of:
// the one place their encoding is written, for the stand-in, its tests and the benchmark.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace sim {

enum class Branch : uint8_t {
    kCall = 0xE8, // CALL rel32
    kJump = 0xE9, // JMP rel32
};

constexpr uint32_t kBranchSize = 5; // opcode, then the 32-bit displacement from the next byte

// The instruction at `at` that goes to `target`.
inline std::array<uint8_t, kBranchSize> EncodeBranch(Branch kind, uint32_t at, uint32_t target) {
    std::array<uint8_t, kBranchSize> bytes{static_cast<uint8_t>(kind)};
    const uint32_t displacement = target - (at + kBranchSize);
    std::memcpy(bytes.data() + 1, &displacement, sizeof displacement);
    return bytes;
}

// Where the instruction at `at` goes, given its bytes; 0 when they are not that kind of branch.
inline uint32_t BranchTarget(Branch kind, uint32_t at, const uint8_t* bytes) {
    if (bytes[0] != static_cast<uint8_t>(kind))
        return 0;
    uint32_t displacement;
    std::memcpy(&displacement, bytes + 1, sizeof displacement);
    return at + kBranchSize + displacement;
}

} // namespace sim
