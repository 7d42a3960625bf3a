// File names and printed text on Windows: the programs keep UTF-8, the system's wide functions
// take and give UTF-16, so that a folder or file named in any language opens and shows as it is.
// The ANSI functions would pass names through the system's code page, which turns every letter it
// lacks (Cyrillic on a Western system, Japanese on a Russian one) into '?'.
#include "platform/wide_windows.h"
#include "platform/platform.h"

#include <cerrno>
#include <io.h>
#include <map>
#include <sys/stat.h>
#include <windows.h>

namespace sim::platform {
namespace {

// Small enough for every console the system has had (older ones refuse large writes).
constexpr size_t kConsoleChunk = 8192;

// Text in a code page; a character the page lacks is '?' rather than a look-alike letter.
std::string InCodePage(const std::wstring& text, UINT page) {
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int size = WideCharToMultiByte(page, flags, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(page, flags, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

// What the system says of a stream's handle, asked once per stream: a run prints many lines, and
// under some Windows layers every such question is a round trip to another process.
struct Target {
    HANDLE handle;
    bool console;
    UINT page; // for redirected text: the console's code page, or the one a console would have
};

const Target& TargetOf(std::FILE* stream) {
    static std::map<int, Target> known;
    const int number = _fileno(stream);
    auto found = known.find(number);
    if (found == known.end()) {
        HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(number));
        DWORD mode = 0;
        const UINT page = GetConsoleOutputCP();
        found = known
                    .emplace(number, Target{handle, GetConsoleMode(handle, &mode) != 0,
                                            page != 0 ? page : GetOEMCP()})
                    .first;
    }
    return found->second;
}

} // namespace

std::wstring Wide(const std::string& text) {
    if (text.empty())
        return std::wstring();
    const int length = static_cast<int>(text.size());
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

std::string Utf8(const std::wstring& text) {
    return InCodePage(text, CP_UTF8);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

bool LookAtFile(const std::string& path, FileFacts* facts, int* reason) {
    struct _stat64 found {};
    if (_wstat64(Wide(path).c_str(), &found) != 0) {
        *reason = errno;
        return false;
    }
    facts->folder = (found.st_mode & _S_IFDIR) != 0;
    facts->size = static_cast<uint64_t>(found.st_size);
    facts->changed = static_cast<std::time_t>(found.st_mtime);
    return true;
}

void Print(std::FILE* stream, const std::string& text) {
    const Target& target = TargetOf(stream);
    if (target.console) {
        std::fflush(stream); // what went through the C library before comes first
        const std::wstring wide = Wide(text);
        for (size_t at = 0; at < wide.size(); at += kConsoleChunk) {
            DWORD written = 0;
            const size_t count =
                wide.size() - at < kConsoleChunk ? wide.size() - at : kConsoleChunk;
            WriteConsoleW(target.handle, wide.data() + at, static_cast<DWORD>(count), &written,
                          nullptr);
        }
        return;
    }
    // Redirected: in the console's code page, as the programs reading it expect.
    std::fputs(target.page == CP_UTF8 ? text.c_str() : InCodePage(Wide(text), target.page).c_str(),
               stream);
}

} // namespace sim::platform
