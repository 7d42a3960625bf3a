// The one place that changes page protection or writes host code: the probe's protection change
// and the rewriting of a host CALL instruction.
#include "host/platform.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
// On Linux the stand-in host provides VirtualProtect with the Windows signature and meaning.
extern "C" __attribute__((stdcall)) int VirtualProtect(void* address, unsigned long size,
                                                       unsigned long protection,
                                                       unsigned long* previous);
#endif

namespace {
constexpr uint8_t CallOpcode = 0xE8; // CALL rel32
constexpr uint32_t CallInstructionSize = 5;
} // namespace

bool ChangeProtection(HostAddress address, uint32_t size, uint32_t protection, uint32_t* previous) {
    unsigned long old = 0;
    if (!VirtualProtect(reinterpret_cast<void*>(address), size, protection, &old))
        return false;
    *previous = static_cast<uint32_t>(old);
    return true;
}

bool RedirectCall(HostAddress site, const void* target, HostAddress* formerTarget) {
    const uint8_t* code = reinterpret_cast<const uint8_t*>(site);
    if (code[0] != CallOpcode)
        return false;
    int32_t displacement;
    std::memcpy(&displacement, code + 1, sizeof displacement);
    const HostAddress after = site + CallInstructionSize;
    const HostAddress former = after + static_cast<uint32_t>(displacement);

    uint32_t previous = 0;
    if (!ChangeProtection(site, CallInstructionSize, ProtectionExecuteReadWrite, &previous))
        return false;
    *formerTarget = former;
    // A thread may pass the site meanwhile: the opcode stays, then the displacement changes whole.
    const uint32_t newDisplacement = reinterpret_cast<uintptr_t>(target) - after;
    *reinterpret_cast<volatile uint8_t*>(site) = CallOpcode;
    *reinterpret_cast<volatile uint32_t*>(site + 1) = newDisplacement;
    ChangeProtection(site, CallInstructionSize, previous, &previous);
    return true;
}
