// Every allocation in the process passes through here; glibc's own entry does the work. The
// caller's image is found with dladdr, only while counting.
#include "bench/plugin_allocations.h"

#include "sim.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>

extern "C" void* __libc_malloc(size_t);

namespace {

const void* pluginBase = nullptr;
long pluginAllocations = 0;

void CountIfFromPlugin(const void* caller) {
    Dl_info info;
    if (pluginBase != nullptr && dladdr(caller, &info) && info.dli_fbase == pluginBase)
        ++pluginAllocations;
}

void* Allocate(size_t size) {
    if (void* memory = __libc_malloc(size))
        return memory;
    throw std::bad_alloc();
}

} // namespace

extern "C" void* malloc(size_t size) {
    CountIfFromPlugin(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* operator new(size_t size) {
    CountIfFromPlugin(__builtin_return_address(0));
    return Allocate(size);
}
void* operator new[](size_t size) {
    CountIfFromPlugin(__builtin_return_address(0));
    return Allocate(size);
}

namespace bench {

void StartCountingPluginAllocations() {
    Dl_info info;
    pluginBase = dladdr(sim::PluginSymbol("ConsoleFrameHook"), &info) ? info.dli_fbase : nullptr;
    pluginAllocations = 0;
}

long StopCountingPluginAllocations() {
    pluginBase = nullptr;
    return pluginAllocations;
}

} // namespace bench
