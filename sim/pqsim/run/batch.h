// pqsim's batch mode: many scenarios in one process, each in a freshly booted host with a freshly
// loaded plug-in, one JSON line each; the same lines from the Linux and the Windows stand-in.
#pragma once

#include "pqsim/core/output.h"
#include "pqsim/core/trace_filter.h"
#include "pqsim/run/steps.h"

#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace pqsim {

struct Scenario {
    int line = 0; // where it starts in the batch file
    int build = 1;
    std::string gameDir;
    std::vector<Step> steps;
};

// Scenarios are separated by lines "---". Each may begin with "build N" and "game-dir DIR" lines,
// then has ordinary steps; build and gameDir are the defaults, and a relative DIR is taken from
// folder (the batch file's), backslashes as slashes; the folder must exist. Scenarios with nothing
// in them are left out; a UTF-8 byte-order mark is skipped. On failure *error has one line
// "line N: ..." for every bad line.
bool ParseBatch(const std::string& text, const std::string& folder, int build,
                const std::string& gameDir, std::vector<Scenario>* scenarios, std::string* error);
// The same, read as a stream: each scenario is handed to each as soon as it ends, so that a batch
// of any length is held one scenario at a time.
bool ReadBatch(std::istream& in, const std::string& folder, int build, const std::string& gameDir,
               const std::function<void(const Scenario&)>& each, std::string* error);

// Runs each scenario after putting the host back (Boot) and reloading the plug-in, and writes one
// BatchJsonReport line for it (with its calls when trace is set), or {"scenario": N, "error":
// "..."} when it cannot start. Returns how many could not start.
int RunBatch(const std::vector<Scenario>& scenarios, const std::string& plugin,
             const Output& output, bool trace = false, TraceFilter filter = TraceFilter::kAll);

// Runs one scenario from a fresh start of host and plug-in and writes its line (the error line when
// it cannot start, then false).
bool RunScenario(const Scenario& scenario, int number, const std::string& plugin, bool trace,
                 TraceFilter filter, const Output& output);

// pqsim --batch FILE: reads the file twice as a stream, once to check every line and once to run
// each scenario as it is read; the exit status (0, 1 if a scenario could not start, 2 if the file
// cannot be read, has a bad line (each one a message, before anything runs) or has no scenario at
// all).
int RunBatchFile(const std::string& path, int build, const std::string& gameDir,
                 const std::string& plugin, bool trace, TraceFilter filter, const Output& output);

} // namespace pqsim
