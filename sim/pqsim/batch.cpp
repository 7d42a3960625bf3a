// pqsim's batch mode: splits a batch file into scenarios, then runs each from a fresh start of
// host and plug-in, as a new game process would, and prints its report as one JSON line.
#include "batch.h"

#include "json.h"
#include "report.h"
#include "sim.h"

#include <cstdio>
#include <fstream>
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

// A scenario's own settings: "build N" or "game-dir DIR". False when the line is neither.
bool ParseSetting(const std::string& line, const std::string& folder, Scenario* scenario,
                  bool* bad) {
    if (line.rfind("build ", 0) == 0) {
        std::string value = Trimmed(line.substr(6));
        *bad = value.size() != 1 || value[0] < '0' || value[0] > '6';
        if (!*bad) {
            scenario->build = value[0] - '0';
        }
        return true;
    }
    if (line.rfind("game-dir ", 0) == 0) {
        std::string dir = Trimmed(line.substr(9));
        *bad = dir.empty();
        scenario->gameDir = IsAbsolute(dir) || folder.empty() ? dir : folder + "/" + dir;
        return true;
    }
    return false;
}

bool Fail(std::string* error, int line, const std::string& reason) {
    *error = "line " + std::to_string(line) + ": " + reason;
    return false;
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
    std::istringstream lines(text);
    std::string raw;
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
        bool bad = false;
        if (ParseSetting(line, folder, &current, &bad)) {
            if (bad) {
                return Fail(error, number, "'" + line + "': builds are 0 to 6, folders not empty");
            }
            if (!current.steps.empty()) {
                return Fail(error, number, "'" + line + "' must come before the scenario's steps");
            }
            used = true;
            continue;
        }
        Step step;
        std::string reason;
        LineResult result = ParseLine(raw, &step, &reason);
        if (result == LineResult::kError) {
            return Fail(error, number, reason);
        }
        if (result == LineResult::kStep) {
            current.steps.push_back(step);
            used = true;
        }
    }
    if (used) {
        scenarios->push_back(current);
    }
    return true;
}

int RunBatch(const std::vector<Scenario>& scenarios, const std::string& plugin) {
    int failed = 0;
    RunOptions options;
    options.printShows = false;
    for (size_t i = 0; i < scenarios.size(); ++i) {
        int number = static_cast<int>(i + 1);
        std::string error;
        if (Start(scenarios[i], plugin, &error)) {
            for (const Step& step : scenarios[i].steps) {
                RunStep(step, options);
            }
            std::printf("%s\n", BatchJsonReport(number).c_str());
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
                 const std::string& plugin) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pqsim: cannot read batch '%s'\n", path.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<Scenario> scenarios;
    std::string error;
    if (!ParseBatch(text.str(), FolderOf(path), build, gameDir, &scenarios, &error)) {
        std::fprintf(stderr, "pqsim: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    return RunBatch(scenarios, plugin) == 0 ? 0 : 1;
}

} // namespace pqsim
