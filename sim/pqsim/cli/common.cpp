// The common options' rows and their values with the defaults.
#include "pqsim/cli/common.h"

#include "pqsim/core/game_dir.h"
#include "pqsim/core/paths.h"
#include "pqsim/core/start_host.h"

namespace pqsim {
namespace {

bool CheckBuild(const std::string& value, std::string* error) {
    int build = 0;
    if (!ParseBuild(value, &build)) {
        *error = "--build takes a number from 0 to 6, not '" + value + "'";
        return false;
    }
    return true;
}

} // namespace

const Option kBuild = {"--build", "N", "host build to boot, 0 to 6 (default 1; 0 matches no build)",
                       CheckBuild};
const Option kGameDir = {"--game-dir", "DIR",
                         "the game folder the host reads (default: gamedir beside this program)"};
const Option kPlugin = {"--plugin", "FILE",
                        "the plug-in library to load (default: the one beside this program)"};
const Option kJson = {"--json", "", "write the report as one JSON line"};
const Option kVersion = {"--version", "", "print the version and stop"};
// "/?" as Command Prompt's own programs take it.
const Option kHelp = {"--help", "", "print this help and stop", nullptr, {"-h", "/?"}};

Common CommonOf(const Given& given) {
    Common common;
    if (given.Has(kBuild.name)) {
        ParseBuild(given.Text(kBuild.name), &common.build);
    }
    const std::string gameDir = given.Text(kGameDir.name);
    common.gameDir = gameDir.empty() ? DefaultGameFolder() : PortablePath(gameDir);
    const std::string plugin = given.Text(kPlugin.name);
    common.plugin = plugin.empty() ? DefaultPlugin() : plugin;
    common.json = given.Has(kJson.name);
    return common;
}

} // namespace pqsim
