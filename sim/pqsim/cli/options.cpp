// pqsim's options as data: each row names the option, its value, the runs it applies to, the run
// it asks for and where it lands; the parser, the mode choice and the help text (with the step
// table and the `set` field table) are all made from the rows, so that none can miss an option.
#include "pqsim/options.h"

#include "pqsim/core/start_host.h"
#include "pqsim/run/steps.h"

#include <cstring>

namespace pqsim {
namespace {

constexpr unsigned kSteps = kSessionRun | kLiveRun;
constexpr unsigned kAll = kSessionRun | kLiveRun | kBatchRun | kLocationsRun | kItemsRun;

bool TakeBuild(Options* options, const std::string& value, std::string* error) {
    if (!ParseBuild(value, &options->build)) {
        *error = "--build takes a number from 0 to 6, not '" + value + "'";
        return false;
    }
    return true;
}

bool TakeStep(Options* options, const std::string& value, std::string*) {
    options->steps.push_back(value);
    return true;
}

bool TakeScreenshot(Options* options, const std::string& value, std::string* error) {
    if (!PictureNameFine(value, error)) {
        *error = "--screenshot: " + *error;
        return false;
    }
    options->screenshot = value;
    return true;
}

// --trace=FILTER: the trace with a filter ("all" or "no-drawing").
bool TakeTraceFilter(Options* options, const std::string& value, std::string* error) {
    if (!ParseTraceFilter(value, &options->traceFilter)) {
        *error = "--trace takes the filter all or no-drawing, not '" + value + "'";
        return false;
    }
    options->trace = options->traceFilterGiven = true;
    return true;
}

template <std::string Options::*field>
bool Text(Options* options, const std::string& value, std::string*) {
    options->*field = value;
    return true;
}

template <bool Options::*flag> bool Flag(Options* options, const std::string&, std::string*) {
    options->*flag = true;
    return true;
}

const std::vector<OptionInfo> kOptions = {
    {"--build", "N", kAll | kMapRun, 0, TakeBuild,
     "host build to boot, 0 to 6 (default 1; 0 matches no build)"},
    {"--game-dir", "DIR", kSteps | kBatchRun | kItemsRun | kMapRun, 0, Text<&Options::gameDir>,
     "the game folder the host reads (default: gamedir beside this program)"},
    {"--plugin", "FILE", kAll, 0, Text<&Options::plugin>,
     "the plug-in library to load (default: the one beside this program, or ../plugin/)"},
    {"--script", "FILE", kSteps, 0, Text<&Options::stepsFile>, "run the steps in FILE"},
    {"-e", "STEP", kSteps, 0, TakeStep, "run one more step (after the script's; may be repeated)"},
    {"--trace", "", kSessionRun | kBatchRun, 0, Flag<&Options::trace>,
     "print every host call the plug-in made (in --batch: a \"calls\" list per scenario)"},
    {"--trace=FILTER", "", kSteps | kBatchRun, 0, TakeTraceFilter,
     "the same with a filter: all, or no-drawing (the live call pane's default)"},
    {"--json", "", kSessionRun | kBatchRun | kLocationsRun | kItemsRun | kMapRun, 0,
     Flag<&Options::json>, "write the report as one JSON line"},
    {"--interactive", "", kLiveRun, kLiveRun, Flag<&Options::interactive>,
     "after the steps, a live session on this terminal"},
    {"--screenshot", "FILE.png", kSteps, 0, TakeScreenshot,
     "at the end, write the last frame as a PNG picture"},
    {"--record", "FILE", kLiveRun, 0, Text<&Options::record>,
     "write the live session as a step script that replays it"},
    {"--check-locations", "FILE", kLocationsRun, kLocationsRun, Text<&Options::checkLocations>,
     "instead of a session: what the plug-in makes of a saved-locations file (exit 0/1/2)"},
    {"--check-items", "FILE", kItemsRun, kItemsRun, Text<&Options::checkItems>,
     "instead of a session: the vehicle and weapon names an item file gives (exit 0/1/2)"},
    {"--check-exe", "GAME.exe", kExeRun, kExeRun, Text<&Options::checkExe>,
     "instead of a session: read a game program as a file and tell whether the console attaches"},
    {"--batch", "FILE", kBatchRun, kBatchRun, Text<&Options::batch>,
     "instead of one session: run FILE's scenarios, each from a fresh start, one JSON line each"},
    {"--map", "", kMapRun, kMapRun, Flag<&Options::map>,
     "instead of a session: where the stand-in places everything for the build"},
    {"--version", "", kAll | kExeRun | kMapRun, 0, Flag<&Options::version>,
     "print the version and stop"},
    {"--help", "", kAll | kExeRun | kMapRun, 0, Flag<&Options::help>, "print this help and stop"},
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

const std::vector<OptionInfo>& OptionTable() {
    return kOptions;
}

const OptionInfo* FindOption(const std::string& name) {
    std::string bare = name == "-h" ? "--help" : name;
    size_t equals = bare.find('=');
    for (const OptionInfo& option : kOptions) {
        const char* inlineValue = std::strchr(option.name, '=');
        bool same =
            equals == std::string::npos
                ? bare == option.name
                : inlineValue != nullptr &&
                      bare.compare(0, equals + 1, option.name, inlineValue - option.name + 1) == 0;
        if (same) {
            return &option;
        }
    }
    return nullptr;
}

bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        options->given.push_back(name);
        const OptionInfo* option = FindOption(name);
        if (option == nullptr || option->take == nullptr) {
            *error = "unknown option '" + name + "'";
            return false;
        }
        std::string value;
        if (std::strchr(option->name, '=') != nullptr) {
            value = name.substr(name.find('=') + 1);
        } else if (*option->value) {
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            value = argv[++i];
        }
        if (!option->take(options, value, error)) {
            return false;
        }
    }
    return true;
}

bool ChooseMode(const Options& options, RunMode* mode, std::string* error) {
    unsigned asked = 0;
    for (const std::string& name : options.given) {
        const OptionInfo* option = FindOption(name);
        asked |= option != nullptr ? option->chooses : 0;
    }
    std::vector<RunMode> order;
    for (unsigned bit = kLiveRun << 1; bit <= kLastRun; bit <<= 1) {
        order.push_back(static_cast<RunMode>(bit));
    }
    order.push_back(kLiveRun);
    *mode = kSessionRun;
    for (RunMode which : order) {
        if ((asked & which) == 0) {
            continue;
        }
        if (*mode != kSessionRun) {
            *error = RunModeName(*mode) + " and " + RunModeName(which) +
                     " are different runs: give one of them";
            return false;
        }
        *mode = which;
    }
    return true;
}

bool CheckOptionsApply(const Options& options, RunMode mode, std::string* error) {
    for (const std::string& name : options.given) {
        const OptionInfo* option = FindOption(name);
        if (option != nullptr && (option->modes & mode) == 0) {
            *error = NotForMode(*option, mode);
            return false;
        }
    }
    return true;
}

std::string RunModeName(RunMode mode) {
    for (const OptionInfo& option : kOptions) {
        if (option.chooses == mode) {
            return option.name;
        }
    }
    return "a session";
}

std::string NotForMode(const OptionInfo& option, RunMode mode) {
    std::string with;
    for (unsigned bit = 1; bit <= kLastRun; bit <<= 1) {
        if (option.modes & bit) {
            with += (with.empty() ? "" : ", ") + RunModeName(static_cast<RunMode>(bit));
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
    text +=
        "\ndocs, in the docs folder: simulator (this program and --check-items), saved-locations\n"
        "(PQConsole.dat and --check-locations), commands (the console's commands)\n";
    return text;
}

} // namespace pqsim
