// Tests that run pqsim as its users do: the command line for this build's program (with its
// plug-in, where the run loads one), what a command prints, and how it exits.
#pragma once

#include "support/plugin_path.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace pqtest {

// "scripts/run32 pqsim [--plugin PLUGIN] ARGUMENTS" for this build.
inline std::string PqsimCommand(const std::string& arguments, bool withPlugin = true) {
    std::string command = std::string(PQ_SOURCE_DIR) + "/scripts/run32 " + PQ_PQSIM_PATH;
    if (withPlugin)
        command += std::string(" --plugin ") + pqtest::PluginPath();
    return command + " " + arguments;
}

// What a shell command prints on its standard output.
inline std::string OutputOf(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// A shell command's exit status; -1 when it did not exit by itself.
inline int StatusOf(const std::string& command) {
    const int result = std::system(command.c_str());
    return WIFEXITED(result) ? WEXITSTATUS(result) : -1;
}

// pqsim with the sample game folder: standard output and error together.
inline std::string PqsimInSampleGame(const std::string& arguments) {
    return OutputOf(PqsimCommand("--game-dir " + std::string(PQ_SOURCE_DIR) + "/sim/gamedir " +
                                 arguments + " 2>&1"));
}

} // namespace pqtest
