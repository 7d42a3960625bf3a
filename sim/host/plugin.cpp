// Loading the plug-in library as the game's loader would, unloading it with the host's bytes put
// back, and naming the plug-in's code addresses.
#include "host/routines.h"
#include "platform/platform.h"

namespace sim {
namespace {

void* handle = nullptr;

} // namespace

namespace plugin {

void Close() {
    if (!handle)
        return;
    platform::CloseLibrary(handle);
    handle = nullptr;
}

} // namespace plugin

bool LoadPlugin(const std::string& path, std::string* error) {
    if (handle) {
        if (error)
            *error = "a plug-in is already loaded";
        return false;
    }
    handle = platform::OpenLibrary(path, error);
    return handle != nullptr;
}

void UnloadPlugin() {
    sites::Restore();
    plugin::Close();
}

void* PluginSymbol(const char* name) {
    return handle && name ? platform::LibrarySymbol(handle, name) : nullptr;
}

std::string SymbolAt(uint32_t address) {
    return handle ? platform::SymbolAt(handle, address) : "";
}

bool InPlugin(uint32_t address) {
    return handle && platform::InLibrary(handle, address);
}

std::vector<AddressRange> PluginDataRanges() {
    std::vector<AddressRange> ranges;
    if (handle)
        for (auto [begin, end] : platform::WritableRanges(handle))
            ranges.push_back({begin, end});
    return ranges;
}

} // namespace sim
