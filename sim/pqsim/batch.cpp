// pqsim's batch mode: splits a batch file into scenarios, then runs each from a fresh start of
// host and plug-in, as a new game process would, and prints its report as one JSON line.
#include "batch.h"

#include "game_dir.h"
#include "json.h"
#include "read_file.h"
#include "report.h"
#include "sim.h"
#include "text_escape.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace pqsim {
namespace {

constexpr char kSeparator[] = "---";

std::string Trimmed(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

bool IsAbsolute(const std::string& path) {
    return (!path.empty() && (path[0] == '/' || path[0] == '\\')) ||
           (path.size() > 1 && path[1] == ':');
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// A scenario's own settings: "build N" or "game-dir DIR". False when the line is neither; *problem
// says what is wrong with one that is.
bool ParseSetting(const std::string& line, const std::string& folder, Scenario* scenario,
                  std::string* problem) {
    std::string name = line.substr(0, line.find_first_of(" \t"));
    std::string value = Trimmed(line.substr(name.size()));
    if (name == "build") {
        if (value.size() != 1 || value[0] < '0' || value[0] > '6') {
            *problem = "the build must be a number from 0 to 6, not '" + CEscaped(value) + "'";
        } else {
            scenario->build = value[0] - '0';
        }
        return true;
    }
    if (name != "game-dir") {
        return false;
    }
    std::string dir = PortablePath(value);
    scenario->gameDir = IsAbsolute(dir) || folder.empty() ? dir : folder + "/" + dir;
    std::error_code failure;
    if (dir.empty()) {
        *problem = "game-dir needs the game folder after it";
    } else if (!std::filesystem::is_directory(scenario->gameDir, failure)) {
        *problem = "the game folder " + CEscaped(scenario->gameDir) + " does not exist";
    }
    return true;
}

std::string AtLine(int line, const std::string& reason) {
    return "line " + std::to_string(line) + ": " + reason;
}

std::string ErrorLine(int scenario, const std::string& reason) {
    JsonWriter out;
    out.BeginObject();
    out.Key("scenario");
    out.Int(scenario);
    out.Key("error");
    out.String(reason);
    out.EndObject();
    return out.Text();
}

bool Start(const Scenario& scenario, const std::string& plugin, std::string* error) {
    std::string reason;
    // Puts the host's CALLs back and unloads the plug-in of the scenario before.
    sim::UnloadPlugin();
    if (!sim::Boot(scenario.build, scenario.gameDir, &reason)) {
        *error = "cannot boot the host (build " + std::to_string(scenario.build) + "): " + reason;
        return false;
    }
    if (!sim::LoadPlugin(plugin, &reason)) {
        *error = "cannot load the plug-in '" + plugin + "': " + reason;
        return false;
    }
    return true;
}

} // namespace

bool ParseBatch(const std::string& text, const std::string& folder, int build,
                const std::string& gameDir, std::vector<Scenario>* scenarios, std::string* error) {
    std::istringstream lines(text.substr(WithoutByteOrderMark(text)));
    std::string raw;
    std::vector<std::string> problems;
    Scenario current;
    bool used = false; // the current scenario has a setting or a step
    auto begin = [&](int line) {
        current = Scenario();
        current.line = line;
        current.build = build;
        current.gameDir = gameDir;
        used = false;
    };
    begin(1);
    for (int number = 1; std::getline(lines, raw); ++number) {
        std::string line = Trimmed(raw);
        if (line == kSeparator) {
            if (used) {
                scenarios->push_back(current);
            }
            begin(number + 1);
            continue;
        }
        std::string problem;
        if (ParseSetting(line, folder, &current, &problem)) {
            if (problem.empty() && !current.steps.empty()) {
                problem = CEscaped(line) + ": a scenario's settings come before its steps";
            }
            if (!problem.empty()) {
                problems.push_back(AtLine(number, problem));
            }
            used = true;
            continue;
        }
        Step step;
        LineResult result = ParseLine(raw, &step, &problem);
        if (result == LineResult::kError) {
            problems.push_back(AtLine(number, problem));
        } else if (result == LineResult::kStep) {
            current.steps.push_back(step);
            used = true;
        }
    }
    if (used) {
        scenarios->push_back(current);
    }
    *error = JoinLines(problems);
    return problems.empty();
}

int RunBatch(const std::vector<Scenario>& scenarios, const std::string& plugin, bool trace,
             TraceFilter filter) {
    int failed = 0;
    RunOptions options;
    options.printShows = false;
    options.plugin = plugin;
    for (size_t i = 0; i < scenarios.size(); ++i) {
        int number = static_cast<int>(i + 1);
        std::string error;
        if (Start(scenarios[i], plugin, &error)) {
            for (const Step& step : scenarios[i].steps) {
                RunStep(step, options);
            }
            std::printf("%s\n", BatchJsonReport(number, trace, filter).c_str());
        } else {
            std::printf("%s\n", ErrorLine(number, error).c_str());
            ++failed;
        }
        std::fflush(stdout);
    }
    sim::UnloadPlugin();
    return failed;
}

int RunBatchFile(const std::string& path, int build, const std::string& gameDir,
                 const std::string& plugin, bool trace, TraceFilter filter) {
    std::string text, error;
    if (!ReadWholeFile(path, &text, &error)) {
        std::fprintf(stderr, "pqsim: %s\n", error.c_str());
        return 2;
    }
    std::vector<Scenario> scenarios;
    if (!ParseBatch(text, FolderOf(path), build, PortablePath(gameDir), &scenarios, &error)) {
        std::istringstream lines(error);
        for (std::string line; std::getline(lines, line);) {
            std::fprintf(stderr, "pqsim: %s: %s\n", path.c_str(), line.c_str());
        }
        return 2;
    }
    if (scenarios.empty()) {
        std::fprintf(stderr, "pqsim: %s: no scenarios: the file has no steps or settings\n",
                     path.c_str());
        return 2;
    }
    std::set<std::string> folders;
    for (const Scenario& scenario : scenarios) {
        if (folders.insert(scenario.gameDir).second) {
            PrintGameDirNotes(scenario.gameDir);
        }
    }
    return RunBatch(scenarios, plugin, trace, filter) == 0 ? 0 : 1;
}

} // namespace pqsim
