// The record area of host memory: a bump allocator that Boot empties, which holds the host's
// fixed records first and then serves the host's allocator.
#include "records.h"

#include "image.h"

#include <vector>

namespace sim::records {
namespace {

uint32_t next = kAreaBegin;
std::vector<Named> named;

} // namespace

uint32_t Allocate(uint32_t size, const char* name) {
    uint32_t rounded = (size + 15u) & ~15u;
    if (size == 0 || rounded < size || rounded > kAreaEnd - next)
        return 0;
    uint32_t block = next;
    next += rounded;
    std::vector<uint8_t> zeros(rounded);
    image::WriteBytes(block, zeros.data(), rounded);
    if (name)
        named.push_back({name, block, size});
    return block;
}

void Reset() {
    next = kAreaBegin;
    named.clear();
}

std::vector<Named> NamedRecords() {
    return named;
}

} // namespace sim::records
