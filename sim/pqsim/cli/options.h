// pqsim's command line as data: one row per option (its name, its value, the runs it applies to,
// the run it asks for, where it lands and its help line), the parser that reads the command line
// through those rows, and the help text made from them, the steps and the `set` fields.
#pragma once

#include "pqsim/core/trace_filter.h"

#include <string>
#include <vector>

namespace pqsim {

// The kinds of run, one bit each; an option names those it applies to.
enum RunMode : unsigned {
    kSessionRun = 1,   // steps, then a report
    kLiveRun = 2,      // steps, then the live session (--interactive)
    kBatchRun = 4,     // --batch
    kLocationsRun = 8, // --check-locations
    kItemsRun = 16,    // --check-items
    kExeRun = 32,      // --check-exe
    kMapRun = 64,      // --map
    kLastRun = kMapRun,
};

// What the command line asks for.
struct Options {
    int build = 1;
    std::string gameDir, plugin;
    std::string stepsFile;          // --script: a file of steps
    std::vector<std::string> steps; // the -e steps, in order
    std::string checkLocations;     // a saved-locations file to check instead of a session
    std::string checkItems;         // an item definition file to check instead of a session
    std::string checkExe;           // a game executable to check instead of a session
    std::string batch;              // a file of scenarios, each its own session
    std::string screenshot;         // the last frame as a PNG, at the end
    std::string record;             // --record: the live session as a step script
    bool trace = false, json = false, version = false, help = false;
    bool interactive = false; // the live session, after the steps
    bool map = false;         // where the build's functions, variables, records and sites are
    TraceFilter traceFilter = TraceFilter::kAll;
    bool traceFilterGiven = false;
    std::vector<std::string> given; // the options as named on the command line, in order
};

struct OptionInfo {
    const char* name;  // "--build"; a name with '=' ("--trace=FILTER") takes its value after it
    const char* value; // what follows it ("N"), or "" for a flag
    unsigned modes;    // RunMode bits it applies to
    unsigned chooses;  // the run it asks for, or 0
    // Where it lands: stores the value (or sets the flag); false with a reason for a bad value.
    bool (*take)(Options* options, const std::string& value, std::string* error);
    const char* meaning;
};

// Every option, in the order help lists them.
const std::vector<OptionInfo>& OptionTable();

// The option of that name (a "--name=value" is looked up by its name), or null.
const OptionInfo* FindOption(const std::string& name);

// Reads the command line through the option table; false with a reason for an unknown option, a
// missing value or a bad one.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);

// The kind of run the given options ask for (a session when none does); false when they ask for
// two. The runs that replace a session are weighed first, then the live session, which follows
// a session's steps.
bool ChooseMode(const Options& options, RunMode* mode, std::string* error);

// An option that does not belong to the run is refused rather than ignored.
bool CheckOptionsApply(const Options& options, RunMode mode, std::string* error);

// "--batch" and the like: what a user calls the kind of run.
std::string RunModeName(RunMode mode);

// The message that refuses an option in a run it does not apply to.
std::string NotForMode(const OptionInfo& option, RunMode mode);

// pqsim --help: usage, options, steps, `set` fields and where the docs are.
std::string HelpText();
// The short form printed after a bad option.
std::string UsageText();

} // namespace pqsim
