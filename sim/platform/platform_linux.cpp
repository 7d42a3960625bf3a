// The Linux stand-in host's platform: the range mapped with mmap, protection with mprotect, the
// plug-in through dlopen, and the VirtualProtect that the Linux plug-in resolves from this program.
#include "platform/image.h"
#include "platform/platform.h"
#include "sim.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace sim::platform {
namespace {

constexpr uint32_t kPageNoAccess = 0x01;
constexpr uint32_t kPageReadOnly = 0x02;
constexpr uint32_t kPageExecute = 0x10;

// The Windows protections the host uses, as POSIX protections; -1 for one we do not support.
int PosixProtection(uint32_t protection) {
    switch (protection) {
    case kPageNoAccess:
        return PROT_NONE;
    case kPageReadOnly:
        return PROT_READ;
    case kPageReadWrite:
        return PROT_READ | PROT_WRITE;
    case kPageExecute:
    case kPageExecuteRead:
        return PROT_READ | PROT_EXEC;
    case kPageExecuteReadWrite:
        return PROT_READ | PROT_WRITE | PROT_EXEC;
    default:
        return -1;
    }
}

void* At(uint32_t address) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

std::string LastError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

} // namespace

bool OwnRange(std::string* error) {
    void* wanted = At(kRangeBegin);
    void* got = mmap(wanted, kRangeEnd - kRangeBegin, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (got == wanted)
        return true;
    // An older kernel takes the flag as a hint and may place the mapping elsewhere.
    if (got != MAP_FAILED)
        munmap(got, kRangeEnd - kRangeBegin);
    if (error)
        *error = "cannot map the host range 0x400000-0xA20000 at its real addresses "
                 "(something else lives there; is the program built with -no-pie?)";
    return false;
}

uint32_t FirstClearable() {
    return kRangeBegin;
}

bool SetProtection(uint32_t begin, uint32_t size, uint32_t protection) {
    int posix = PosixProtection(protection);
    return posix >= 0 && mprotect(At(begin), size, posix) == 0;
}

bool Supported(uint32_t protection) {
    return PosixProtection(protection) >= 0;
}

void* OpenLibrary(const std::string& path, std::string* error) {
    // A library that an earlier dlclose left in memory would not run its initialisers again, so
    // it would never bind to the host as rebuilt by Boot.
    if (void* resident = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(resident);
        if (error)
            *error = path + " is still resident from an earlier load and would not start afresh";
        return nullptr;
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error)
        *error = LastError();
    return library;
}

void CloseLibrary(void* library) {
    dlclose(library);
}

void* LibrarySymbol(void* library, const char* name) {
    return dlsym(library, name);
}

std::string SymbolAt(void* library, uint32_t address) {
    Dl_info info{};
    void* at = At(address);
    if (!dladdr(at, &info) || !info.dli_sname || info.dli_saddr != at)
        return "";
    return InLibrary(library, address) ? info.dli_sname : "";
}

bool InLibrary(void* library, uint32_t address) {
    Dl_info info{};
    link_map* map = nullptr;
    if (!dladdr(At(address), &info) || !info.dli_fname ||
        dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return false;
    return std::string(map->l_name) == info.dli_fname;
}

std::vector<std::pair<uint32_t, uint32_t>> WritableRanges(void* library) {
    struct Search {
        link_map* map = nullptr;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    } search;
    if (dlinfo(library, RTLD_DI_LINKMAP, &search.map) != 0 || !search.map)
        return {};
    // The library is the loaded object at its link map's load address.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* found = static_cast<Search*>(data);
            if (info->dlpi_addr != found->map->l_addr)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_W) != 0) {
                    uint32_t begin = info->dlpi_addr + segment.p_vaddr;
                    found->ranges.emplace_back(begin, begin + segment.p_memsz);
                }
            }
            return 1;
        },
        &search);
    return search.ranges;
}

bool MakeTemporaryFolder(std::string* pattern) {
    return mkdtemp(pattern->data()) != nullptr;
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

const char* PluginFileName() {
    return "libPQConsole.so";
}

} // namespace sim::platform

// The plug-in's VirtualProtect on Linux: the Windows signature, resolved from this program.
extern "C" __attribute__((stdcall)) int VirtualProtect(void* address, unsigned long size,
                                                       unsigned long newProtection,
                                                       unsigned long* oldProtection) {
    return sim::image::VirtualProtectCall(address, size, newProtection, oldProtection);
}
