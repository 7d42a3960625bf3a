// The Windows stand-in sees the plug-in's VirtualProtect calls as the Linux one does: the system's
// VirtualProtect is made to jump to the stand-in's, which keeps the log and the pages' protection.
#include "platform/image.h"
#include "sim.h"

#include <windows.h>

namespace sim::platform {
namespace {

constexpr uint32_t kJumpSize = 5;

// Calls for host addresses take the stand-in's VirtualProtect (logged, refusable, with the
// Windows meaning); any other caller's calls go on to the system unchanged.
BOOL WINAPI WatchedVirtualProtect(LPVOID address, SIZE_T size, DWORD newProtection,
                                  PDWORD oldProtection) {
    if (!image::Contains(image::AddressOf(address), 1))
        return VirtualProtectEx(GetCurrentProcess(), address, size, newProtection, oldProtection);
    return image::VirtualProtectCall(address, size, newProtection, oldProtection);
}

} // namespace

// Writes a jump at the entry of the system's VirtualProtect, once per process. The stand-in's own
// protection changes use VirtualProtectEx, which the jump leaves alone.
bool WatchVirtualProtect(std::string* error) {
    static bool watching = false;
    if (watching)
        return true;
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto* entry = reinterpret_cast<uint8_t*>(
        kernel ? reinterpret_cast<void*>(GetProcAddress(kernel, "VirtualProtect")) : nullptr);
    DWORD old = 0;
    if (!entry ||
        !VirtualProtectEx(GetCurrentProcess(), entry, kJumpSize, PAGE_EXECUTE_READWRITE, &old)) {
        if (error)
            *error = "cannot watch the system's VirtualProtect (error " +
                     std::to_string(GetLastError()) + ")";
        return false;
    }
    uint8_t jump[kJumpSize] = {0xE9};
    uint32_t displacement =
        image::CodeAddress(&WatchedVirtualProtect) - (image::AddressOf(entry) + kJumpSize);
    std::memcpy(jump + 1, &displacement, 4);
    std::memcpy(entry, jump, kJumpSize);
    VirtualProtectEx(GetCurrentProcess(), entry, kJumpSize, old, &old);
    FlushInstructionCache(GetCurrentProcess(), entry, kJumpSize);
    watching = true;
    return true;
}

} // namespace sim::platform
