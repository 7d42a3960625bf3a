// File names and printed text on Linux: a path's bytes go to the system as they are, and text to
// the terminal unchanged (wide_windows.cpp is the Windows side).
#include "platform/platform.h"

#include <cerrno>
#include <sys/stat.h>

namespace sim::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool LookAtFile(const std::string& path, FileFacts* facts, int* reason) {
    struct stat found {};
    if (stat(path.c_str(), &found) != 0) {
        *reason = errno;
        return false;
    }
    facts->folder = S_ISDIR(found.st_mode);
    facts->size = static_cast<uint64_t>(found.st_size);
    facts->changed = found.st_mtime;
    return true;
}

void Print(std::FILE* stream, const std::string& text) {
    std::fputs(text.c_str(), stream);
}

} // namespace sim::platform
