// Reading a whole file that the user named; a folder opens as a file on some systems and reads as
// empty, so it is refused by name instead of running nothing.
#include "pqsim/core/read_file.h"

#include "platform/platform.h"
#include "pqsim/core/text.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace pqsim {

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
    std::error_code failure;
    if (std::filesystem::is_directory(sim::platform::FsPath(path), failure)) {
        *error = "cannot read '" + ShownPath(path) + "': it is a folder";
        return false;
    }
    std::FILE* file = sim::platform::OpenFile(path, "rb");
    if (file == nullptr) {
        *error = "cannot read '" + ShownPath(path) + "': " + std::strerror(errno);
        return false;
    }
    text->clear();
    char buffer[65536];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        text->append(buffer, count);
    }
    bool failed = std::ferror(file) != 0;
    int reason = errno;
    std::fclose(file);
    if (failed) {
        *error = "cannot read '" + ShownPath(path) + "': " + std::strerror(reason);
        return false;
    }
    return true;
}

} // namespace pqsim
