// PQCheck: the player's "will the console work with my game?" and "why does TP not know my
// places?". Drop the game's program or PQConsole.dat on PQCheck.exe, or run it with their paths;
// it reads a program and never runs it. A saved-places file goes through the shipped DLL's own
// loader, in the stand-in host that PQCheck carries (the DLL needs the game's file routines).
#include "platform/platform.h"
#include "pqcheck/places_answer.h"
#include "pqcheck/plugin_answer.h"
#include "pqsim/core/text.h"
#include "pqsim/examine/check_exe.h"
#include "pqsim/examine/check_locations.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const char kUsage[] =
    "PQCheck: will the Pocketquill console work with your game?\n"
    "Drop the game's program (its .exe file) on PQCheck.exe, or run\n"
    "  PQCheck GAME.exe\n"
    "It reads the file and never runs it. Drop your PQConsole.dat on it too, or run\n"
    "  PQCheck PQConsole.dat\n"
    "to see the places TP will know and how to fix the lines it cannot use, and PQConsole.dll\n"
    "to see whether it is the released file.\n"
    "Exit code: 0 all is well, 1 the console will not work (or a line needs fixing, or\n"
    "the DLL is not the released one), 2 a file could not be checked.\n";

// The build a saved-places file is read in: the loader is the same in every build.
constexpr int kPlacesBuild = 1;

// Started by dropping a file on it, the checker has a console window of its own that closes as
// soon as it ends: keep the answer on screen until the player has read it.
void HoldWindow() {
#ifdef _WIN32
    DWORD processes[2];
    DWORD mode = 0;
    if (GetConsoleProcessList(processes, 2) == 1 &&
        GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) {
        std::fputs("\nPress Enter to close this window.", stdout);
        std::fflush(stdout);
        std::getchar();
    }
#endif
}

bool AsksForHelp(const char* argument) {
    return !std::strcmp(argument, "--help") || !std::strcmp(argument, "-h") ||
           !std::strcmp(argument, "/?") || !std::strcmp(argument, "-?") ||
           !std::strcmp(argument, "/h");
}

// A saved-places file by its name: PQConsole.dat, or any other .dat file.
bool IsPlacesFile(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".dat";
}

// The shipped DLL beside PQCheck.exe.
std::string PluginBeside() {
    std::string self = sim::platform::ExecutablePath();
    size_t slash = self.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) +
           sim::platform::PluginFileName();
}

bool Readable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file)
        std::fclose(file);
    return file != nullptr;
}

int CheckOne(const std::string& path, std::string* text) {
    if (pqcheck::IsPluginFile(path))
        return pqcheck::PluginAnswer(path, sim::platform::ExecutablePath(), PQ_VERSION, text);
    if (IsPlacesFile(path) && !Readable(path)) {
        *text = pqsim::ShownPath(path) +
                ":\nPQCheck cannot read this file: " + std::strerror(errno) + ".\n";
        return 2;
    }
    if (IsPlacesFile(path) && !Readable(PluginBeside())) {
        *text = pqsim::ShownPath(path) +
                ":\nPQCheck reads this file with PQConsole.dll, which must be beside "
                "PQCheck.exe: keep the two together as they came in the download.\n";
        return 2;
    }
    if (IsPlacesFile(path)) {
        pqsim::LocationCheck check = pqsim::CheckLocations(path, PluginBeside(), kPlacesBuild);
        *text = pqcheck::PlacesAnswer(check, path);
        return pqcheck::PlacesStatus(check);
    }
    pqsim::ExeCheck check = pqsim::CheckExe(path);
    *text = pqsim::FormatExeCheck(check, path);
    return check.status;
}

} // namespace

// Exit status: the worst of the files' (0 all is well, 1 the console will not attach or a line
// needs fixing, 2 a file could not be checked).
int main(int argc, char** argv) {
    if (argc < 2 || AsksForHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        if (argc < 2)
            HoldWindow();
        return argc < 2 ? 2 : 0;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        std::string text;
        status = std::max(status, CheckOne(argv[i], &text));
        std::fputs((i > 1 ? "\n" : ""), stdout);
        std::fputs(text.c_str(), stdout);
    }
    HoldWindow();
    return status;
}
