// pqsim: reads the command line through the option table, picks the run from the mode table, runs
// it and prints what it hands back. The one place that prints: every run writes through the two
// writers made here.
#include "pqsim/core/game_dir.h"
#include "pqsim/core/log_overflow.h"
#include "pqsim/core/output.h"
#include "pqsim/core/paths.h"
#include "pqsim/core/read_file.h"
#include "pqsim/core/start_host.h"
#include "pqsim/core/text.h"
#include "pqsim/examine/check_exe.h"
#include "pqsim/examine/check_items.h"
#include "pqsim/examine/check_locations.h"
#include "pqsim/examine/map.h"
#include "pqsim/live/live_session.h"
#include "pqsim/options.h"
#include "pqsim/run/batch.h"
#include "pqsim/run/report.h"
#include "pqsim/run/screenshot.h"
#include "pqsim/run/steps.h"
#include "sim.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pqsim::Options;
using pqsim::Output;

constexpr int kExitFailure = 1; // boot or plug-in load failed
constexpr int kExitUsage = 2;   // bad option or bad step

// Each line of a message on standard error after "pqsim: ".
void PrintMessage(const std::string& message) {
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) {
        std::fprintf(stderr, "pqsim: %s\n", line.c_str());
    }
}

void PrintText(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

const Output kPrinted = {PrintText, PrintMessage};

// A checker's text: on standard output, or on standard error when the file could not be read.
void PrintCheck(const std::string& text, bool failed) {
    std::fputs(text.c_str(), failed ? stderr : stdout);
}

int Fail(int code, const std::string& message) {
    PrintMessage(message);
    return code;
}

// ---- Steps -------------------------------------------------------------------------------------

// The steps file's steps first, then the -e steps; all are checked before the host runs any of
// them, and every bad line is reported.
bool GatherSteps(const Options& options, std::vector<pqsim::Step>* steps, std::string* error) {
    std::vector<std::string> problems;
    if (!options.stepsFile.empty()) {
        std::string text, problem;
        if (!pqsim::ReadWholeFile(options.stepsFile, &text, &problem) ||
            !pqsim::ParseSteps(text, pqsim::ShownPath(options.stepsFile) + ": line", steps,
                               &problem)) {
            problems.push_back(problem);
        }
    }
    for (size_t i = 0; i < options.steps.size(); ++i) {
        std::string where = "-e " + std::to_string(i + 1) + ", line", problem;
        if (!pqsim::ParseSteps(options.steps[i], where, steps, &problem)) {
            problems.push_back(problem);
        }
    }
    *error = pqsim::JoinLines(problems);
    return problems.empty();
}

// The steps that ran before a live session, as a step file: the file's lines, then the -e steps,
// so that a record replays the whole run.
std::string StepsAsFile(const Options& options) {
    std::string text;
    if (!options.stepsFile.empty()) {
        std::string error;
        pqsim::ReadWholeFile(options.stepsFile, &text, &error);
        text = text.substr(pqsim::WithoutByteOrderMark(text));
        text += !text.empty() && text.back() != '\n' ? "\n" : "";
    }
    for (const std::string& step : options.steps) {
        text += step + "\n";
    }
    return text;
}

// ---- The runs ----------------------------------------------------------------------------------

pqsim::LiveOptions LiveOptionsOf(const Options& options) {
    pqsim::LiveOptions live;
    live.gameDir = options.gameDir;
    live.traceFilter =
        options.traceFilterGiven ? options.traceFilter : pqsim::TraceFilter::kNoDrawing;
    live.recordPath = options.record;
    live.recordPrefix = StepsAsFile(options);
    return live;
}

// A session, and the live session after its steps.
int RunSession(const Options& options) {
    std::vector<pqsim::Step> steps;
    std::string error;
    if (!GatherSteps(options, &steps, &error)) {
        return Fail(kExitUsage, error);
    }
    for (const std::string& note : pqsim::GameDirNotes(options.gameDir)) {
        PrintMessage("note: " + note);
    }
    pqsim::KeepOverflow(options.trace, &kPrinted);
    if (!pqsim::StartHost(options.build, options.gameDir, options.plugin, &error)) {
        return Fail(kExitFailure, error);
    }
    pqsim::RunOptions runOptions;
    runOptions.printShows = !options.json;
    runOptions.output = &kPrinted;
    runOptions.plugin = options.plugin;
    for (const pqsim::Step& step : steps) {
        pqsim::RunStep(step, runOptions);
    }
    if (options.interactive && !pqsim::RunLiveSession(LiveOptionsOf(options), kPrinted, &error)) {
        return Fail(kExitFailure, error);
    }
    if (!options.screenshot.empty() && !pqsim::SaveScreenshot(options.screenshot, &error)) {
        return Fail(kExitFailure, error);
    }
    if (options.interactive) {
        return 0; // the session was seen live
    }
    if (options.trace) {
        pqsim::EachTraceLine(true, options.traceFilter,
                             [](const std::string& entry) { PrintText(entry + "\n"); });
    }
    PrintText(options.json ? pqsim::JsonReport() + "\n" : pqsim::ReadableReport());
    return 0;
}

int RunBatch(const Options& options) {
    const pqsim::Trace trace =
        options.trace ? pqsim::Trace(options.traceFilter) : pqsim::Trace(std::nullopt);
    return pqsim::RunBatchFile(options.batch, options.build, options.gameDir, options.plugin, trace,
                               kPrinted);
}

// The host is booted, without the plug-in, so that the records are laid out as a game has them.
int RunMap(const Options& options) {
    std::string error;
    if (!pqsim::BootHost(options.build, options.gameDir, &error)) {
        return Fail(kExitFailure, error);
    }
    PrintText(options.json ? pqsim::MapJson(options.build) + "\n" : pqsim::MapTable(options.build));
    return 0;
}

int RunItemsCheck(const Options& options) {
    pqsim::ItemCheck check =
        pqsim::CheckItems(options.checkItems, options.gameDir, options.plugin, options.build);
    if (options.json) {
        PrintText(pqsim::ItemCheckJson(check, options.checkItems) + "\n");
    } else {
        PrintCheck(pqsim::FormatItemCheck(check, options.checkItems), !check.error.empty());
    }
    return pqsim::ItemCheckStatus(check);
}

int RunLocationsCheck(const Options& options) {
    pqsim::LocationCheck check =
        pqsim::CheckLocations(options.checkLocations, options.plugin, options.build);
    if (options.json) {
        PrintText(pqsim::LocationCheckJson(check, options.checkLocations) + "\n");
    } else {
        PrintCheck(pqsim::FormatLocationCheck(check, options.checkLocations), !check.error.empty());
    }
    return pqsim::LocationCheckStatus(check);
}

int RunExeCheck(const Options& options) {
    pqsim::ExeCheck check = pqsim::CheckExe(options.checkExe);
    PrintCheck(pqsim::FormatExeCheck(check, options.checkExe), !check.error.empty());
    return check.status;
}

// Every kind of run and what runs it; the game folder and the plug-in are filled in first for
// those that boot the host.
struct Mode {
    pqsim::RunMode mode;
    bool bootsHost;
    int (*run)(const Options& options);
};

const Mode kModes[] = {
    {pqsim::kSessionRun, true, RunSession},  {pqsim::kLiveRun, true, RunSession},
    {pqsim::kBatchRun, true, RunBatch},      {pqsim::kLocationsRun, true, RunLocationsCheck},
    {pqsim::kItemsRun, true, RunItemsCheck}, {pqsim::kExeRun, false, RunExeCheck},
    {pqsim::kMapRun, true, RunMap},
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!pqsim::ParseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "pqsim: %s\n%s", error.c_str(), pqsim::UsageText().c_str());
        return kExitUsage;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? pqsim::HelpText().c_str() : "pqsim " PQ_VERSION "\n", stdout);
        return 0;
    }
    pqsim::RunMode chosen = pqsim::kSessionRun;
    if (!pqsim::ChooseMode(options, &chosen, &error) ||
        !pqsim::CheckOptionsApply(options, chosen, &error)) {
        return Fail(kExitUsage, error);
    }
    for (const Mode& mode : kModes) {
        if (mode.mode != chosen) {
            continue;
        }
        if (mode.bootsHost) {
            options.gameDir = options.gameDir.empty() ? pqsim::DefaultGameFolder()
                                                      : pqsim::PortablePath(options.gameDir);
            options.plugin = options.plugin.empty() ? pqsim::DefaultPlugin() : options.plugin;
        }
        return mode.run(options);
    }
    return Fail(kExitUsage, "no run of that kind");
}
