// The host's address range inside this process: mapping it, the Windows protection of each page,
// and access to host bytes from the stand-in's own side (which ignores the page protection).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace sim::image {

// Code lies below this address and data above it; Boot gives the pages their protection by it.
constexpr uint32_t kCodeEnd = 0x680000;
constexpr uint32_t kPageSize = 0x1000;

// Maps the whole range at its real addresses on first use; later calls re-use the mapping.
bool Map(std::string* error);
bool Mapped();
// Every page readable and writable, every byte zero, protection table to read-write.
void Clear();
// Gives pages the Windows protection without logging (the host's own set-up).
bool Protect(uint32_t begin, uint32_t end, uint32_t protection);
uint32_t ProtectionOf(uint32_t address);
// Whether [address, address + size) touches a page set as not mapped (SetPageUnmapped).
bool Unmapped(uint32_t address, uint32_t size);
// Whether [address, address + size) lies in the range (size 0 counts as one byte).
bool Contains(uint32_t address, uint32_t size);
// Forgets the VirtualProtect log and the refusals, and takes the pages' protection now as that
// at boot.
void ResetProtectLog();

// Told of every write the stand-in itself makes through WriteBytes, before the bytes change, so
// that writes made by anyone else (the plug-in) can be told apart. One watcher; null for none.
using WriteWatcher = void (*)(uint32_t address, const void* bytes, uint32_t size);
void WatchWrites(WriteWatcher watcher);

// Copies bytes into or out of host memory whatever the pages' protection is.
void WriteBytes(uint32_t address, const void* bytes, uint32_t size);
void ReadBytes(uint32_t address, void* bytes, uint32_t size);
// Whether [address, address + size) holds exactly these bytes and can be read as its pages are,
// without opening any: the quick comparison before reading bytes out. False also for a page that
// would have to be opened, or outside the range.
bool Matches(uint32_t address, const void* bytes, uint32_t size);

// Typed access for records and variables; nothing happens outside the range or before Map.
template <class T> T Read(uint32_t address) {
    T value{};
    ReadBytes(address, &value, sizeof value);
    return value;
}
template <class T> void Write(uint32_t address, T value) {
    WriteBytes(address, &value, sizeof value);
}

// VirtualProtect with its Windows meaning, logged for ProtectLog. The Linux plug-in calls it
// through the program's VirtualProtect; the Windows DLL's calls of the system's are led here.
int VirtualProtectCall(void* address, unsigned long size, unsigned long newProtection,
                       unsigned long* oldProtection);

inline uint32_t AddressOf(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}
template <class Function> uint32_t CodeAddress(Function* function) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(function));
}

} // namespace sim::image
