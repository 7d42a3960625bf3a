// What the stand-in host does differently on Linux and on Windows: owning the host range, page
// protection, loading the plug-in and naming its code. platform_linux.cpp and platform_windows.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim::platform {

// Makes [kRangeBegin, kRangeEnd) this process's own, readable and writable; false with a reason.
bool OwnRange(std::string* error);
// The first host byte the stand-in may clear: on Windows the range's first page is this
// program's own header, which the loader still reads.
uint32_t FirstClearable();
// Gives whole pages of the range a Windows protection; false when the system refuses it.
bool SetProtection(uint32_t begin, uint32_t size, uint32_t protection);
// Whether the stand-in can give pages this protection at all.
bool Supported(uint32_t protection);

// The plug-in library: loaded afresh (null with a reason, also when an earlier load is still
// resident), its named exports, and whether an address lies inside it.
void* OpenLibrary(const std::string& path, std::string* error);
void CloseLibrary(void* library);
void* LibrarySymbol(void* library, const char* name);
std::string SymbolAt(void* library, uint32_t address); // "" where the library names nothing
bool InLibrary(void* library, uint32_t address);
// The library's writable sections (data and zero-filled), as [begin, end) pairs: on Linux its
// writable load segments, on Windows the sections the loaded module's header marks writable.
std::vector<std::pair<uint32_t, uint32_t>> WritableRanges(void* library);

// Makes a new folder from a path ending in XXXXXX, which it fills in (mkdtemp's contract).
bool MakeTemporaryFolder(std::string* pattern);

// The running program's own file, for default paths next to it.
std::string ExecutablePath();
// The plug-in's file name on this platform.
const char* PluginFileName();

} // namespace sim::platform
