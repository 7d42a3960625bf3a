// pqsim: boots the stand-in host, loads the plug-in, runs a scripted session of key events and
// frames, and reports what the host saw (readable text or one JSON line).
#include "batch.h"
#include "check_exe.h"
#include "check_locations.h"
#include "interactive.h"
#include "map.h"
#include "platform.h"
#include "report.h"
#include "screenshot.h"
#include "sim.h"
#include "steps.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifndef PQ_VERSION
#define PQ_VERSION "0.1.0"
#endif

namespace {

constexpr int kExitFailure = 1; // boot or plug-in load failed
constexpr int kExitUsage = 2;   // bad option or bad step

struct Options {
    int build = 1;
    std::string gameDir, plugin, script;
    std::string checkLocations;     // a saved-locations file to check instead of a session
    std::string checkExe;           // a game executable to check instead of a session
    std::vector<std::string> steps; // the -e steps, in order
    bool trace = false, json = false, version = false, help = false;
    bool interactive = false; // the live session, after the steps
    bool map = false;         // where the build's functions, variables, records and sites are
    std::string screenshot;   // the last frame as a PNG, at the end
    std::string batch;        // a file of scenarios, each its own session
};

const char kUsage[] =
    "usage: pqsim [--build N] [--game-dir DIR] [--plugin FILE] [--script FILE] [-e STEP]...\n"
    "             [--trace] [--json] [--version] [--help]\n"
    "             [--interactive] [--screenshot FILE.png]\n"
    "       pqsim [--build N] [--plugin FILE] --check-locations FILE\n"
    "       pqsim --check-exe GAME.exe\n"
    "       pqsim [--build N] [--game-dir DIR] [--plugin FILE] --batch FILE\n"
    "       pqsim [--build N] [--game-dir DIR] --map [--json]\n"
    "steps: frame [N], key CODE, start, clock MS, type TEXT, enter, toggle, say TEXT,\n"
    "       screen WIDTH HEIGHT, set FIELD VALUE, up, down, backspace, show [LABEL],\n"
    "       shot FILE.png\n";

// ---- Default paths -----------------------------------------------------------------------------

// The folder of this executable (build/sim), as the system tells or else from argv[0].
std::string ExecutableDir(const char* argv0) {
    std::string file = sim::platform::ExecutablePath();
    if (file.empty()) {
        file = argv0;
    }
    size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

std::string DefaultGameDir(const std::string& exeDir) {
#ifdef PQ_SOURCE_DIR
    (void)exeDir;
    return std::string(PQ_SOURCE_DIR) + "/sim/gamedir";
#else
    return exeDir + "/../../sim/gamedir";
#endif
}

std::string DefaultPlugin(const std::string& exeDir) {
    return exeDir + "/../plugin/" + sim::platform::PluginFileName();
}

// ---- Options -----------------------------------------------------------------------------------

bool ParseBuild(const std::string& text, int* build) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '6') {
        return false;
    }
    *build = text[0] - '0';
    return true;
}

// Options that take a value: where the value goes. Returns null for an unknown name.
std::string* ValueSlot(Options* options, const std::string& name) {
    if (name == "--game-dir") {
        return &options->gameDir;
    }
    if (name == "--plugin") {
        return &options->plugin;
    }
    if (name == "--script") {
        return &options->script;
    }
    if (name == "--screenshot") {
        return &options->screenshot;
    }
    if (name == "--check-locations") {
        return &options->checkLocations;
    }
    if (name == "--batch") {
        return &options->batch;
    }
    if (name == "--check-exe") {
        return &options->checkExe;
    }
    return nullptr;
}

bool* FlagSlot(Options* options, const std::string& name) {
    if (name == "--trace") {
        return &options->trace;
    }
    if (name == "--json") {
        return &options->json;
    }
    if (name == "--interactive") {
        return &options->interactive;
    }
    if (name == "--map") {
        return &options->map;
    }
    if (name == "--version") {
        return &options->version;
    }
    if (name == "--help" || name == "-h") {
        return &options->help;
    }
    return nullptr;
}

bool TakeValued(Options* options, const std::string& name, const std::string& value,
                std::string* error) {
    if (name == "--build") {
        if (!ParseBuild(value, &options->build)) {
            *error = "--build takes a number from 0 to 6, not '" + value + "'";
            return false;
        }
        return true;
    }
    if (name == "-e") {
        options->steps.push_back(value);
        return true;
    }
    *ValueSlot(options, name) = value;
    return true;
}

bool TakesValue(Options* options, const std::string& name) {
    return name == "--build" || name == "-e" || ValueSlot(options, name) != nullptr;
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (bool* flag = FlagSlot(options, name)) {
            *flag = true;
        } else if (TakesValue(options, name)) {
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            if (!TakeValued(options, name, argv[++i], error)) {
                return false;
            }
        } else {
            *error = "unknown option '" + name + "'";
            return false;
        }
    }
    return true;
}

// ---- Steps -------------------------------------------------------------------------------------

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream contents;
    contents << in.rdbuf();
    *text = contents.str();
    return true;
}

// Script steps first, then the -e steps; all are checked before the host runs any of them.
bool GatherSteps(const Options& options, std::vector<pqsim::Step>* steps, std::string* error) {
    if (!options.script.empty()) {
        std::string text;
        if (!ReadFile(options.script, &text)) {
            *error = "cannot read script '" + options.script + "'";
            return false;
        }
        if (!pqsim::ParseScript(text, "line", steps, error)) {
            return false;
        }
    }
    for (size_t i = 0; i < options.steps.size(); ++i) {
        std::string where = "-e " + std::to_string(i + 1) + ", line";
        if (!pqsim::ParseScript(options.steps[i], where, steps, error)) {
            return false;
        }
    }
    return true;
}

// ---- Session -----------------------------------------------------------------------------------

bool StartHost(const Options& options, std::string* error) {
    std::string reason;
    if (!sim::Boot(options.build, options.gameDir, &reason)) {
        *error = "cannot boot the host (build " + std::to_string(options.build) + "): " + reason;
        return false;
    }
    if (!sim::LoadPlugin(options.plugin, &reason)) {
        *error = "cannot load the plug-in '" + options.plugin + "': " + reason;
        return false;
    }
    return true;
}

void PrintTrace() {
    for (const std::string& call : sim::CallLog()) {
        std::printf("%s\n", call.c_str());
    }
}

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "pqsim: %s\n", message.c_str());
    return code;
}

// The host is booted, without the plug-in, so that the records are laid out as a game has them.
int PrintMap(const Options& options) {
    std::string reason;
    if (!sim::Boot(options.build, options.gameDir, &reason)) {
        return Fail(kExitFailure, "cannot boot the host (build " + std::to_string(options.build) +
                                      "): " + reason);
    }
    if (options.json) {
        std::printf("%s\n", pqsim::MapJson(options.build).c_str());
    } else {
        std::fputs(pqsim::MapTable(options.build).c_str(), stdout);
    }
    return 0;
}

int RunSession(const Options& options, const std::vector<pqsim::Step>& steps) {
    std::string error;
    if (!StartHost(options, &error)) {
        return Fail(kExitFailure, error);
    }
    pqsim::RunOptions runOptions;
    runOptions.printShows = !options.json;
    for (const pqsim::Step& step : steps) {
        pqsim::RunStep(step, runOptions);
    }
    if (options.interactive && !pqsim::RunLiveSession(&error)) {
        return Fail(kExitFailure, error);
    }
    if (!options.screenshot.empty() && !pqsim::SaveScreenshot(options.screenshot, &error)) {
        return Fail(kExitFailure, error);
    }
    if (options.interactive) {
        return 0; // the session was seen live
    }
    if (options.trace) {
        PrintTrace();
    }
    if (options.json) {
        std::printf("%s\n", pqsim::JsonReport().c_str());
    } else {
        std::fputs(pqsim::ReadableReport().c_str(), stdout);
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "pqsim: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? kUsage : "pqsim " PQ_VERSION "\n", stdout);
        return 0;
    }
    if (!options.checkExe.empty()) {
        pqsim::ExeCheck check = pqsim::CheckExe(options.checkExe);
        std::fputs(pqsim::FormatExeCheck(check, options.checkExe).c_str(),
                   check.error.empty() ? stdout : stderr);
        return check.status;
    }
    std::string exeDir = ExecutableDir(argv[0]);
    if (options.gameDir.empty()) {
        options.gameDir = DefaultGameDir(exeDir);
    }
    if (options.plugin.empty()) {
        options.plugin = DefaultPlugin(exeDir);
    }
    if (options.map) {
        if (!options.script.empty() || !options.steps.empty() || !options.batch.empty() ||
            !options.checkLocations.empty() || options.interactive) {
            return Fail(kExitUsage, "--map runs no session: it takes only --build, --game-dir "
                                    "and --json");
        }
        return PrintMap(options);
    }
    if (!options.batch.empty()) {
        if (!options.script.empty() || !options.steps.empty()) {
            return Fail(kExitUsage, "--batch takes its steps from the batch file only");
        }
        return pqsim::RunBatchFile(options.batch, options.build, options.gameDir, options.plugin);
    }
    if (!options.checkLocations.empty()) {
        pqsim::LocationCheck check =
            pqsim::CheckLocations(options.checkLocations, options.plugin, options.build);
        std::fputs(pqsim::FormatLocationCheck(check, options.checkLocations).c_str(),
                   check.error.empty() ? stdout : stderr);
        return pqsim::LocationCheckStatus(check);
    }
    std::vector<pqsim::Step> steps;
    if (!GatherSteps(options, &steps, &error)) {
        return Fail(kExitUsage, error);
    }
    return RunSession(options, steps);
}
