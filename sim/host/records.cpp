// The record area of host memory: a bump allocator that Boot empties, which holds the host's
// fixed records first and then serves the host's allocator.
#include "host/records.h"

#include "host/guards.h"
#include "platform/image.h"

#include <vector>

namespace sim::records {
namespace {

uint32_t next = kAreaBegin;
std::vector<Named> named;

} // namespace

// Each block is followed by guard bytes up to the next 16-byte boundary past a whole guard.
uint32_t Allocate(uint32_t size, const char* name) {
    uint32_t rounded = (size + guards::kGuardSize + 15u) & ~15u;
    if (size == 0 || rounded < size || rounded > kAreaEnd - next)
        return 0;
    uint32_t block = next;
    next += rounded;
    std::vector<uint8_t> zeros(size);
    image::WriteBytes(block, zeros.data(), size);
    guards::Add(block + size, rounded - size);
    if (name)
        named.push_back({name, block, size});
    return block;
}

void Reset() {
    next = kAreaBegin;
    named.clear();
    guards::Reset();
}

std::vector<Named> NamedRecords() {
    return named;
}

} // namespace sim::records
