// SHA-256 (FIPS 180-4), the sum a release lists for each of its files: PQCheck compares the DLL
// beside it with the list without any library Windows would have to provide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pqcheck {

class Sha256 {
  public:
    Sha256();
    void Add(const void* bytes, size_t size);
    // The sum of everything added, as 64 small hexadecimal digits (as sha256sum writes it). Ends
    // the sum: add nothing after it.
    std::string Hex();

  private:
    void Block(const uint8_t* block);

    uint32_t state_[8];
    uint8_t pending_[64];
    size_t pendingSize_ = 0;
    uint64_t length_ = 0; // bytes added
};

// The SHA-256 of a file's bytes; false when it cannot be read.
bool FileSha256(const std::string& path, std::string* hex);

} // namespace pqcheck
