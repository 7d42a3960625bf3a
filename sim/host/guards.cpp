// Guard bytes around the host's records, and the check of them that a caller makes after a hook
// call: every guard byte that no longer holds the pattern is a stray write into host memory.
#include "host/guards.h"

#include "platform/image.h"
#include "sim.h"

#include <vector>

namespace sim {
namespace {

struct Guard {
    uint32_t address, size;
};
std::vector<Guard> guardList;

} // namespace

namespace guards {

void Add(uint32_t address, uint32_t size) {
    const std::vector<uint8_t> pattern(size, kGuardByte);
    image::WriteBytes(address, pattern.data(), size);
    guardList.push_back({address, size});
}

void Reset() {
    guardList.clear();
}

} // namespace guards

std::vector<uint32_t> BrokenGuards() {
    std::vector<uint32_t> broken;
    std::vector<uint8_t> bytes;
    for (const Guard& guard : guardList) {
        bytes.resize(guard.size);
        image::ReadBytes(guard.address, bytes.data(), guard.size);
        for (uint32_t i = 0; i < guard.size; ++i)
            if (bytes[i] != guards::kGuardByte)
                broken.push_back(guard.address + i);
    }
    return broken;
}

} // namespace sim
