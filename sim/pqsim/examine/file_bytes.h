// A little-endian value read from a file's bytes at an offset the file itself gave, so never
// trusted: false when it would read past the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace pqsim {

template <class T> bool Read(const std::vector<uint8_t>& bytes, uint64_t offset, T* value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T))
        return false;
    std::memcpy(value, bytes.data() + offset, sizeof(T));
    return true;
}

} // namespace pqsim
