// Loading the plug-in library as the game's loader would, unloading it with the host's bytes put
// back, and naming the plug-in's code addresses.
#include "routines.h"

#include <dlfcn.h>
#include <link.h>

namespace sim {
namespace {

void* handle = nullptr;

std::string LastError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

} // namespace

namespace plugin {

void Close() {
    if (!handle)
        return;
    dlclose(handle);
    handle = nullptr;
}

} // namespace plugin

bool LoadPlugin(const std::string& path, std::string* error) {
    if (handle) {
        if (error)
            *error = "a plug-in is already loaded";
        return false;
    }
    // A library that an earlier dlclose left in memory would not run its initialisers again, so
    // it would never bind to the host as rebuilt by Boot.
    if (void* resident = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(resident);
        if (error)
            *error = path + " is still resident from an earlier load and would not start afresh";
        return false;
    }
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = LastError();
        return false;
    }
    return true;
}

void UnloadPlugin() {
    sites::Restore();
    plugin::Close();
}

void* PluginSymbol(const char* name) {
    return handle && name ? dlsym(handle, name) : nullptr;
}

std::string SymbolAt(uint32_t address) {
    if (!handle)
        return "";
    Dl_info info{};
    void* at = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
    if (!dladdr(at, &info) || !info.dli_sname || info.dli_saddr != at)
        return "";
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !info.dli_fname ||
        std::string(map->l_name) != info.dli_fname)
        return "";
    return info.dli_sname;
}

} // namespace sim
