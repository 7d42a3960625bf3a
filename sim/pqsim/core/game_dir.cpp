// The game folder as pqsim sees it: what the host's file routines would find there, said on
// standard error before the session, since the plug-in stays silent when a file is missing.
#include "pqsim/core/game_dir.h"

#include "platform/platform.h"
#include "pqsim/core/text.h"
#include <cstdio>
#include <filesystem>

namespace pqsim {
namespace {

namespace fs = std::filesystem;

// The files the plug-in asks the host for, as it names them, and what is lost without each.
struct GameFile {
    const char* name;
    const char* path; // under the game folder
    const char* without;
};
const GameFile kGameFiles[] = {
    {"data/default.ide", "data/default.ide", "CREATE and WEAPON will refuse every name"},
    {"data\\main.scm", "data/main.scm", "MISSION will start nothing"},
    {"PQConsole.dat", "PQConsole.dat", "TP will know no saved place"},
};

} // namespace

std::string PortablePath(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        c = c == '\\' ? '/' : c;
    }
    return out;
}

std::vector<std::string> GameDirNotes(const std::string& dir) {
    std::error_code failure;
    const std::string shown = ShownPath(dir);
    fs::file_status status = fs::status(sim::platform::FsPath(dir), failure);
    if (!fs::exists(status)) {
        return {"the game folder " + shown + " does not exist: the host finds none of its files"};
    }
    if (!fs::is_directory(status)) {
        return {"the game folder " + shown + " is not a folder: the host finds none of its files"};
    }
    std::vector<std::string> notes;
    for (const GameFile& file : kGameFiles) {
        fs::path path = sim::platform::FsPath(dir) / file.path;
        std::FILE* opened = sim::platform::OpenFile(sim::platform::PathText(path), "rb");
        if (opened == nullptr) {
            bool there = fs::exists(path, failure);
            notes.push_back(std::string(there ? "cannot read " : "no ") + file.name + " in " +
                            shown + ": " + file.without);
        } else {
            std::fclose(opened);
        }
    }
    return notes;
}

} // namespace pqsim
