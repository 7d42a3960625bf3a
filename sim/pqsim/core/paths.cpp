// Default paths, found from the program's own place and never from where it was built, so that
// the kit and the build tree work from any folder.
#include "pqsim/core/paths.h"

#include "platform/platform.h"

#include <filesystem>

namespace pqsim {
namespace {

namespace fs = std::filesystem;

const char kFontName[] = "DejaVuSansMono.ttf";
// Where Debian's fonts-dejavu-core puts the font, for a Linux pqsim outside the build tree.
const char kSystemFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Windows paths in their own form (Z:\pq\gamedir), as the system gives the program's own.
std::string Beside(const std::string& name) {
    std::string path = ProgramFolder() + "/" + name;
#ifdef _WIN32
    for (char& c : path)
        c = c == '/' ? '\\' : c;
#endif
    return path;
}

bool Exists(const std::string& path) {
    std::error_code failure;
    return fs::exists(sim::platform::FsPath(path), failure);
}

} // namespace

std::string ProgramFolder() {
    std::string file = sim::platform::ExecutablePath();
    size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

std::string DefaultGameFolder() {
    return Beside("gamedir");
}

std::string DefaultPlugin() {
    std::string kit = Beside(sim::platform::PluginFileName());
    return Exists(kit) ? kit : Beside(std::string("../plugin/") + sim::platform::PluginFileName());
}

std::string FontFile() {
    std::string beside = Beside(kFontName);
    return Exists(beside) ? beside : kSystemFont;
}

} // namespace pqsim
