// What must hold after every step of a fuzz case, beyond "did not crash": the host's guard bytes,
// the console's buffers and indices, the texts shown, the arguments of every host call, and that
// every bound address is the detected build's; and after each load, what the start-up did to the
// host's sites and pages.
#pragma once

#include <cstdint>
#include <string>

namespace pqfuzz {

struct PluginState;

class Oracles {
  public:
    // Right before each load of the plug-in: notes the host as its start-up will find it.
    void BeforeLoad();
    // After each load: finds the console's state and the binding table in the plug-in and starts
    // a fresh count. Detach, before an unload: nothing of the plug-in is read until the next one.
    bool Attach(std::string* error);
    void Detach() { plugin_ = nullptr; }
    bool Attached() const { return plugin_ != nullptr; }
    // After Attach: "" when the load did what it should with the host as BeforeLoad found it. The
    // build is the probe's once a probe change succeeded, else unknown; every slot holds that
    // build's address; each site leads to its hook, which chains to what the site called before,
    // or is left exactly as it was, and only where the plug-in had reason to; a page's protection
    // differs from its boot value only where a restore was refused, and is then writable.
    std::string CheckLoad();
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
    struct SiteBefore {
        uint8_t bytes[5];
        uint32_t target; // where its CALL led
        bool unmapped;   // its page was no memory at all
    };
    SiteBefore sites_[3] = {};
    uint32_t probeWord_ = 0;
    size_t protectCalls_ = 0; // the protection log's length before the load
    bool taken_[3] = {};      // the load redirected the site

    const PluginState* plugin_ = nullptr;
    size_t messages_ = 0, timed_ = 0;
    bool digesting_ = false;
    uint64_t digest_ = kDigestBasis;
    static constexpr uint64_t kDigestBasis = 14695981039346656037ull; // 64-bit FNV-1a
};

} // namespace pqfuzz
