// PQCheck: the player's "will the console work with my game?", the executable checker alone.
// Drop the game's program on PQCheck.exe, or run it with the program's path; it reads, never runs.
#include "check_exe.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const char kUsage[] = "PQCheck: will the Pocketquill console work with your game?\n"
                      "Drop the game's program (its .exe file) on PQCheck.exe, or run\n"
                      "  PQCheck GAME.exe\n"
                      "It reads the file and never runs it.\n";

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

} // namespace

// Exit status: the worst of the files' (0 the console will attach to every one, 1 not to some,
// 2 some could not be read as a program).
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(kUsage, stdout);
        HoldWindow();
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        pqsim::ExeCheck check = pqsim::CheckExe(argv[i]);
        std::fputs((i > 1 ? "\n" : ""), stdout);
        std::fputs(pqsim::FormatExeCheck(check, argv[i]).c_str(), stdout);
        status = std::max(status, check.status);
    }
    HoldWindow();
    return status;
}
