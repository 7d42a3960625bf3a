// Starting the host: the build check and the boot with the plug-in, and their messages.
#include "pqsim/core/start_host.h"

#include "pqsim/core/text.h"
#include "sim.h"

namespace pqsim {

bool ParseBuild(const std::string& text, int* build) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '0' + sim::kLastBuild)
        return false;
    *build = text[0] - '0';
    return true;
}

bool BootHost(int build, const std::string& gameDir, std::string* error) {
    std::string reason;
    if (!sim::Boot(build, gameDir, &reason)) {
        *error = "cannot boot the host (build " + std::to_string(build) + "): " + reason;
        return false;
    }
    return true;
}

bool StartHost(int build, const std::string& gameDir, const std::string& plugin,
               std::string* error) {
    if (!BootHost(build, gameDir, error))
        return false;
    std::string reason;
    if (!sim::LoadPlugin(plugin, &reason)) {
        *error = "cannot load the plug-in '" + ShownPath(plugin) + "': " + reason;
        return false;
    }
    return true;
}

} // namespace pqsim
