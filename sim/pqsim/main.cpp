// pqsim: boots the stand-in host, loads the plug-in, runs a scripted session of key events and
// frames, and reports what the host saw (readable text or one JSON line).
#include "batch.h"
#include "check_exe.h"
#include "check_items.h"
#include "check_locations.h"
#include "game_dir.h"
#include "live_session.h"
#include "log_overflow.h"
#include "map.h"
#include "options.h"
#include "paths.h"
#include "read_file.h"
#include "report.h"
#include "screenshot.h"
#include "sim.h"
#include "steps.h"
#include "trace_filter.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kExitFailure = 1; // boot or plug-in load failed
constexpr int kExitUsage = 2;   // bad option or bad step

struct Options {
    int build = 1;
    std::string gameDir, plugin, script;
    std::string checkLocations;     // a saved-locations file to check instead of a session
    std::string checkItems;         // an item definition file to check instead of a session
    std::string checkExe;           // a game executable to check instead of a session
    std::vector<std::string> steps; // the -e steps, in order
    bool trace = false, json = false, version = false, help = false;
    bool interactive = false;       // the live session, after the steps
    bool map = false;               // where the build's functions, variables, records and sites are
    std::string screenshot;         // the last frame as a PNG, at the end
    std::string batch;              // a file of scenarios, each its own session
    std::vector<std::string> given; // the options as named on the command line, in order
    std::string record;             // --record: the live session as a step script
    pqsim::TraceFilter traceFilter = pqsim::TraceFilter::kAll;
    bool traceFilterGiven = false;
};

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
    if (name == "--check-items") {
        return &options->checkItems;
    }
    if (name == "--batch") {
        return &options->batch;
    }
    if (name == "--record") {
        return &options->record;
    }
    if (name == "--check-exe") {
        return &options->checkExe;
    }
    return nullptr;
}

bool* FlagSlot(Options* options, const std::string& name) {
    if (name == "--map") {
        return &options->map;
    }
    if (name == "--trace") {
        return &options->trace;
    }
    if (name == "--json") {
        return &options->json;
    }
    if (name == "--interactive") {
        return &options->interactive;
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
    if (name == "--screenshot" && !pqsim::PictureNameFine(value, error)) {
        *error = "--screenshot: " + *error;
        return false;
    }
    *ValueSlot(options, name) = value;
    return true;
}

bool TakesValue(Options* options, const std::string& name) {
    return name == "--build" || name == "-e" || ValueSlot(options, name) != nullptr;
}

// --trace=FILTER: the trace with a filter ("all" or "no-drawing").
bool TakeTraceFilter(Options* options, const std::string& value, std::string* error) {
    if (!pqsim::ParseTraceFilter(value, &options->traceFilter)) {
        *error = "--trace takes the filter all or no-drawing, not '" + value + "'";
        return false;
    }
    options->trace = options->traceFilterGiven = true;
    return true;
}

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        options->given.push_back(name);
        if (name.rfind("--trace=", 0) == 0) {
            if (!TakeTraceFilter(options, name.substr(8), error)) {
                return false;
            }
        } else if (bool* flag = FlagSlot(options, name)) {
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

// Script steps first, then the -e steps; all are checked before the host runs any of them, and
// every bad line is reported.
bool GatherSteps(const Options& options, std::vector<pqsim::Step>* steps, std::string* error) {
    std::vector<std::string> problems;
    if (!options.script.empty()) {
        std::string text, problem;
        if (!pqsim::ReadWholeFile(options.script, &text, &problem) ||
            !pqsim::ParseScript(text, "line", steps, &problem)) {
            problems.push_back(problem);
        }
    }
    for (size_t i = 0; i < options.steps.size(); ++i) {
        std::string where = "-e " + std::to_string(i + 1) + ", line", problem;
        if (!pqsim::ParseScript(options.steps[i], where, steps, &problem)) {
            problems.push_back(problem);
        }
    }
    *error = pqsim::JoinLines(problems);
    return problems.empty();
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

void PrintTrace(pqsim::TraceFilter filter) {
    pqsim::EachTraceLine(true, filter,
                         [](const std::string& entry) { std::printf("%s\n", entry.c_str()); });
}

// Each line of the message on standard error after "pqsim: ".
int Fail(int code, const std::string& message) {
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) {
        std::fprintf(stderr, "pqsim: %s\n", line.c_str());
    }
    return code;
}

// The kind of run the options ask for; false when they ask for two.
bool ChooseMode(const Options& options, pqsim::RunMode* mode, std::string* error) {
    const std::pair<bool, pqsim::RunMode> chosen[] = {
        {!options.batch.empty(), pqsim::kBatchRun},
        {!options.checkLocations.empty(), pqsim::kLocationsRun},
        {!options.checkItems.empty(), pqsim::kItemsRun},
        {!options.checkExe.empty(), pqsim::kExeRun},
        {options.map, pqsim::kMapRun},
        {options.interactive, pqsim::kLiveRun},
    };
    *mode = pqsim::kSessionRun;
    for (const auto& [on, which] : chosen) {
        if (!on) {
            continue;
        }
        if (*mode != pqsim::kSessionRun) {
            *error = std::string(pqsim::RunModeName(*mode)) + " and " + pqsim::RunModeName(which) +
                     " are different runs: give one of them";
            return false;
        }
        *mode = which;
    }
    return true;
}

// An option that does not belong to the run is refused rather than ignored.
bool CheckOptionsApply(const Options& options, pqsim::RunMode mode, std::string* error) {
    for (const std::string& name : options.given) {
        const pqsim::OptionInfo* option = pqsim::FindOption(name);
        if (option != nullptr && (option->modes & mode) == 0) {
            *error = pqsim::NotForMode(*option, mode);
            return false;
        }
    }
    return true;
}

// The steps that ran before a live session, as a script: the script file's lines, then the -e
// steps, so that a record replays the whole run.
std::string StepsAsScript(const Options& options) {
    std::string text;
    if (!options.script.empty()) {
        std::string error;
        pqsim::ReadWholeFile(options.script, &text, &error);
        text = text.substr(pqsim::WithoutByteOrderMark(text));
        text += !text.empty() && text.back() != '\n' ? "\n" : "";
    }
    for (const std::string& step : options.steps) {
        text += step + "\n";
    }
    return text;
}

pqsim::LiveOptions LiveOptionsOf(const Options& options) {
    pqsim::LiveOptions live;
    live.gameDir = options.gameDir;
    live.traceFilter =
        options.traceFilterGiven ? options.traceFilter : pqsim::TraceFilter::kNoDrawing;
    live.recordPath = options.record;
    live.recordPrefix = StepsAsScript(options);
    return live;
}

int RunSession(const Options& options, const std::vector<pqsim::Step>& steps) {
    std::string error;
    pqsim::PrintGameDirNotes(options.gameDir);
    pqsim::KeepOverflow(options.trace);
    if (!StartHost(options, &error)) {
        return Fail(kExitFailure, error);
    }
    pqsim::RunOptions runOptions;
    runOptions.printShows = !options.json;
    runOptions.plugin = options.plugin;
    for (const pqsim::Step& step : steps) {
        pqsim::RunStep(step, runOptions);
    }
    if (options.interactive && !pqsim::RunLiveSession(LiveOptionsOf(options), &error)) {
        return Fail(kExitFailure, error);
    }
    if (!options.screenshot.empty() && !pqsim::SaveScreenshot(options.screenshot, &error)) {
        return Fail(kExitFailure, error);
    }
    if (options.interactive) {
        return 0; // the session was seen live
    }
    if (options.trace) {
        PrintTrace(options.traceFilter);
    }
    if (options.json) {
        std::printf("%s\n", pqsim::JsonReport().c_str());
    } else {
        std::fputs(pqsim::ReadableReport().c_str(), stdout);
    }
    std::fflush(stdout);
    return 0;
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

int CheckItemsFile(const Options& options) {
    pqsim::ItemCheck check =
        pqsim::CheckItems(options.checkItems, options.gameDir, options.plugin, options.build);
    if (options.json) {
        std::printf("%s\n", pqsim::ItemCheckJson(check, options.checkItems).c_str());
    } else {
        std::fputs(pqsim::FormatItemCheck(check, options.checkItems).c_str(),
                   check.error.empty() ? stdout : stderr);
    }
    return pqsim::ItemCheckStatus(check);
}

int CheckLocationsFile(const Options& options) {
    pqsim::LocationCheck check =
        pqsim::CheckLocations(options.checkLocations, options.plugin, options.build);
    if (options.json) {
        std::printf("%s\n", pqsim::LocationCheckJson(check, options.checkLocations).c_str());
    } else {
        std::fputs(pqsim::FormatLocationCheck(check, options.checkLocations).c_str(),
                   check.error.empty() ? stdout : stderr);
    }
    return pqsim::LocationCheckStatus(check);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "pqsim: %s\n%s", error.c_str(), pqsim::UsageText().c_str());
        return kExitUsage;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? pqsim::HelpText().c_str() : "pqsim " PQ_VERSION "\n", stdout);
        return 0;
    }
    pqsim::RunMode mode = pqsim::kSessionRun;
    if (!ChooseMode(options, &mode, &error) || !CheckOptionsApply(options, mode, &error)) {
        return Fail(kExitUsage, error);
    }
    if (mode == pqsim::kExeRun) {
        pqsim::ExeCheck check = pqsim::CheckExe(options.checkExe);
        std::fputs(pqsim::FormatExeCheck(check, options.checkExe).c_str(),
                   check.error.empty() ? stdout : stderr);
        return check.status;
    }
    options.gameDir =
        options.gameDir.empty() ? pqsim::DefaultGameFolder() : pqsim::PortablePath(options.gameDir);
    if (options.plugin.empty()) {
        options.plugin = pqsim::DefaultPlugin();
    }
    if (mode == pqsim::kBatchRun) {
        return pqsim::RunBatchFile(options.batch, options.build, options.gameDir, options.plugin,
                                   options.trace, options.traceFilter);
    }
    if (mode == pqsim::kLocationsRun) {
        return CheckLocationsFile(options);
    }
    if (mode == pqsim::kItemsRun) {
        return CheckItemsFile(options);
    }
    if (mode == pqsim::kMapRun) {
        return PrintMap(options);
    }
    std::vector<pqsim::Step> steps;
    if (!GatherSteps(options, &steps, &error)) {
        return Fail(kExitUsage, error);
    }
    return RunSession(options, steps);
}
