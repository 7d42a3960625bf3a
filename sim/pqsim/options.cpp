// pqsim's options as data, and the help text made from them, the step table and the `set` field
// table, so that --help can never miss an option, a step or a field.
#include "options.h"

#include "steps.h"

#include <cstring>

namespace pqsim {
namespace {

constexpr unsigned kSteps = kSessionRun | kLiveRun;
constexpr unsigned kAll = kSessionRun | kLiveRun | kBatchRun | kLocationsRun | kItemsRun;

const OptionInfo kOptions[] = {
    {"--build", "N", kAll | kMapRun, "host build to boot, 0 to 6 (default 1; 0 matches no build)"},
    {"--game-dir", "DIR", kSteps | kBatchRun | kItemsRun | kMapRun,
     "the game folder the host reads (default: sim/gamedir of the source tree)"},
    {"--plugin", "FILE", kAll, "the plug-in library to load (default: ../plugin/ beside pqsim)"},
    {"--script", "FILE", kSteps, "run the steps in FILE"},
    {"-e", "STEP", kSteps, "run one more step (after the script's; may be repeated)"},
    {"--trace", "", kSessionRun | kBatchRun,
     "print every host call the plug-in made (in --batch: a \"calls\" list per scenario)"},
    {"--trace=FILTER", "", kSteps | kBatchRun,
     "the same with a filter: all, or no-drawing (the live call pane's default)"},
    {"--json", "", kSessionRun | kBatchRun | kLocationsRun | kItemsRun | kMapRun,
     "write the report as one JSON line"},
    {"--interactive", "", kLiveRun, "after the steps, a live session on this terminal"},
    {"--screenshot", "FILE.png", kSteps, "at the end, write the last frame as a PNG picture"},
    {"--record", "FILE", kLiveRun, "write the live session as a step script that replays it"},
    {"--check-locations", "FILE", kLocationsRun,
     "instead of a session: what the plug-in makes of a saved-locations file (exit 0/1/2)"},
    {"--check-items", "FILE", kItemsRun,
     "instead of a session: the vehicle and weapon names an item file gives (exit 0/1/2)"},
    {"--check-exe", "GAME.exe", kExeRun,
     "instead of a session: read a game program as a file and tell whether the console attaches"},
    {"--batch", "FILE", kBatchRun,
     "instead of one session: run FILE's scenarios, each from a fresh start, one JSON line each"},
    {"--map", "", kMapRun,
     "instead of a session: where the stand-in places everything for the build"},
    {"--version", "", kAll | kExeRun | kMapRun, "print the version and stop"},
    {"--help", "", kAll | kExeRun | kMapRun, "print this help and stop"},
};

const char kUsage[] =
    "usage: pqsim [--build N] [--game-dir DIR] [--plugin FILE] [--script FILE] [-e STEP]...\n"
    "             [--trace[=FILTER]] [--json] [--screenshot FILE.png]\n"
    "             [--interactive [--record FILE]]\n"
    "       pqsim [--build N] [--plugin FILE] [--json] --check-locations FILE\n"
    "       pqsim [--build N] [--game-dir DIR] [--plugin FILE] [--json] --check-items FILE\n"
    "       pqsim --check-exe GAME.exe\n"
    "       pqsim [--build N] [--game-dir DIR] --map [--json]\n"
    "       pqsim [--build N] [--game-dir DIR] [--plugin FILE] [--trace] --batch FILE\n"
    "       pqsim --help | --version\n";

std::string Padded(std::string text, size_t width) {
    if (text.size() < width) {
        text.resize(width, ' ');
    } else {
        text += "  ";
    }
    return text;
}

} // namespace

const OptionInfo* FindOption(const std::string& name) {
    std::string bare = name.rfind("--trace=", 0) == 0 ? "--trace=FILTER" : name;
    if (bare == "-h") {
        bare = "--help";
    }
    for (const OptionInfo& option : kOptions) {
        if (bare == option.name) {
            return &option;
        }
    }
    return nullptr;
}

const char* RunModeName(RunMode mode) {
    switch (mode) {
    case kSessionRun:
        return "a session";
    case kLiveRun:
        return "--interactive";
    case kBatchRun:
        return "--batch";
    case kLocationsRun:
        return "--check-locations";
    case kItemsRun:
        return "--check-items";
    case kExeRun:
        return "--check-exe";
    case kMapRun:
        return "--map";
    }
    return "";
}

std::string NotForMode(const OptionInfo& option, RunMode mode) {
    std::string with;
    for (RunMode other :
         {kSessionRun, kLiveRun, kBatchRun, kLocationsRun, kItemsRun, kExeRun, kMapRun}) {
        if (option.modes & other) {
            with += std::string(with.empty() ? "" : ", ") + RunModeName(other);
        }
    }
    return std::string(option.name) + " does not apply to " + RunModeName(mode) + " (it is for " +
           with + ")";
}

std::string UsageText() {
    return kUsage;
}

std::string HelpText() {
    std::string text = std::string(kUsage) + "\noptions:\n";
    for (const OptionInfo& option : kOptions) {
        std::string form = std::string(option.name) + (*option.value ? " " : "") + option.value;
        text += "  " + Padded(form, 24) + option.meaning + "\n";
    }
    text += "\nsteps (one a line in a script; blank lines and # comments are skipped):\n";
    for (const StepHelp& step : StepHelps()) {
        text += "  " + Padded(step.usage, 24) + step.meaning + "\n";
    }
    text += "\nfields of set:\n";
    for (const std::string& field : SetFieldHelps()) {
        text += "  " + field + "\n";
    }
    text += "\ndocs: docs/simulator.md (this program and --check-items), docs/saved-locations.md\n"
            "(PQConsole.dat and --check-locations), docs/commands.md (the console's commands), in\n"
            "the source tree\n";
    return text;
}

} // namespace pqsim
