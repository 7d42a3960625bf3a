// The options that more than one kind of run takes, each said once: those of the host (--build with
// its check, --game-dir, --plugin), --json, and --help and --version, which any run takes and which
// stop before it; and what the host's give a run.
#pragma once

#include "pqsim/cli/options.h"

#include <string>

namespace pqsim {

extern const Option kBuild, kGameDir, kPlugin, kJson, kVersion, kHelp;

// What the common options give a run, their defaults filled in.
struct Common {
    int build = 1;
    std::string gameDir; // backslashes as separators; default: gamedir beside the program
    std::string plugin;  // default: beside the program, or in ../plugin
    bool json = false;
};

Common CommonOf(const Given& given);

} // namespace pqsim
