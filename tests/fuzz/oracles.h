// What must hold after every step of a fuzz case, beyond "did not crash": the host's guard bytes,
// the console's buffers and indices, the texts shown, and the arguments of every host call.
#pragma once

#include <cstdint>
#include <string>

namespace pqfuzz {

struct ConsoleState;

class Oracles {
  public:
    // After each LoadPlugin: finds the console's state in the plug-in and starts a fresh count.
    bool Attach(std::string* error);
    // "" when everything holds, else what did not; reads and then empties the call log.
    std::string Check();
    // The host's bytes outside what the plug-in may write, inside records and between fields too
    // (the guard bytes see only past a record's end): "" when none changed. It compares the whole
    // host range, so it runs once a case, after its last step; a write stays until the next boot.
    std::string CheckStrayWrites() const;

    // With digests on, Check folds every host call and host event of the step into a digest;
    // CaseDigest adds the portable report of the host's state and starts the next case's. The
    // same case gives the same digest on Linux and on Windows, or the two builds differ.
    void DigestCases(bool on) { digesting_ = on; }
    std::string CaseDigest();

  private:
    const ConsoleState* console_ = nullptr;
    size_t messages_ = 0, timed_ = 0;
    bool digesting_ = false;
    uint64_t digest_ = kDigestBasis;
    static constexpr uint64_t kDigestBasis = 14695981039346656037ull; // 64-bit FNV-1a
};

} // namespace pqfuzz
