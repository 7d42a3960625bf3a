// The host's file routines over the game folder: paths are relative to it (and to the directory
// last set), backslashes count as slashes, and every file is read in binary, lines kept whole.
#include "host/call_log.h"
#include "host/routines.h"
#include "platform/platform.h"

#include <cstdio>
#include <vector>

namespace sim {
namespace {

std::string gameDirectory;
std::string subDirectory;     // what SetFileDirectory chose; "" is the game folder itself
std::vector<FILE*> openFiles; // handle h is openFiles[h - 1]; closed ones are null

std::string Normalised(const char* path) {
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\')
            c = '/';
    size_t start = out.find_first_not_of('/');
    return start == std::string::npos ? std::string() : out.substr(start);
}

FILE* FileOf(uint32_t handle) {
    return handle >= 1 && handle <= openFiles.size() ? openFiles[handle - 1] : nullptr;
}

// The host only ever reads its data files; a mode that would write is refused with 0.
uint32_t Open(const char* path, const char* mode) {
    std::string modeText = mode ? mode : "";
    if (!path || modeText.empty() || modeText.find_first_of("wa+") != std::string::npos)
        return 0;
    std::string full = gameDirectory + "/";
    if (!subDirectory.empty())
        full += subDirectory + "/";
    full += Normalised(path);
    FILE* file = platform::OpenFile(full, "rb");
    if (!file)
        return 0;
    openFiles.push_back(file);
    return static_cast<uint32_t>(openFiles.size());
}

void CloseAll() {
    for (FILE* file : openFiles)
        if (file)
            std::fclose(file);
    openFiles.clear();
}

} // namespace

namespace files {

void Reset(const std::string& gameDir) {
    CloseAll();
    gameDirectory = gameDir;
    subDirectory.clear();
}

} // namespace files

namespace routines {

void SetFileDirectory(const char* directory) {
    log::Call("SetFileDirectory", log::Text(directory));
    subDirectory = Normalised(directory);
}

uint32_t OpenFile(const char* path, const char* mode) {
    log::Call("OpenFile", log::Text(path), log::Text(mode));
    uint32_t handle = Open(path, mode);
    return log::Returns(handle, log::Int(handle));
}

// fgets: a line with its newline (and any carriage return before it), cut at size - 1 bytes.
// The log entry ends with what was delivered, e.g. ReadFileLine(1, 100) -> "end\n", or -> 0 at the
// end of the file, so that what a reader made of each line can be told from the log alone.
uint32_t ReadFileLine(uint32_t handle, char* buffer, int size) {
    FILE* file = FileOf(handle);
    bool read = file && buffer && size > 1 && std::fgets(buffer, size, file);
    log::Call("ReadFileLine", log::Int(handle), log::Int(size));
    log::Result(read ? log::Text(buffer) : log::Int(0));
    return kLowByteJunk | (read ? 1u : 0u);
}

int ReadFileBlock(uint32_t handle, void* buffer, int count) {
    log::Call("ReadFileBlock", log::Int(handle), log::Int(count));
    FILE* file = FileOf(handle);
    int read = file && buffer && count > 0
                   ? static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(count), file))
                   : 0;
    return log::Returns(read, log::Int(read));
}

int SeekFile(uint32_t handle, int offset, int origin) {
    log::Call("SeekFile", log::Int(handle), log::Int(offset), log::Int(origin));
    FILE* file = FileOf(handle);
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    int result = file ? std::fseek(file, offset, whence) : -1;
    return log::Returns(result, log::Int(result));
}

void CloseFile(uint32_t handle) {
    log::Call("CloseFile", log::Int(handle));
    if (FILE* file = FileOf(handle)) {
        std::fclose(file);
        openFiles[handle - 1] = nullptr;
    }
}

} // namespace routines
} // namespace sim
