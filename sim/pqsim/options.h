// pqsim's options as data: what each means, which kind of run it belongs to, and the help text
// made from them, the steps and the `set` fields.
#pragma once

#include <string>

namespace pqsim {

// The kinds of run; an option names those it applies to.
enum RunMode : unsigned {
    kSessionRun = 1,   // steps, then a report
    kLiveRun = 2,      // steps, then the live session (--interactive)
    kBatchRun = 4,     // --batch
    kLocationsRun = 8, // --check-locations
    kItemsRun = 16,    // --check-items
    kExeRun = 32,      // --check-exe
    kMapRun = 64,      // --map
};

struct OptionInfo {
    const char* name;  // "--build"
    const char* value; // what follows it ("N"), or "" for a flag
    unsigned modes;    // RunMode bits it applies to
    const char* meaning;
};

// The option of that name (a "--name=value" is looked up by its name), or null.
const OptionInfo* FindOption(const std::string& name);

// "--batch" and the like: what a user calls the kind of run.
const char* RunModeName(RunMode mode);

// The message that refuses an option in a run it does not apply to.
std::string NotForMode(const OptionInfo& option, RunMode mode);

// pqsim --help: usage, options, steps, `set` fields and where the docs are.
std::string HelpText();
// The short form printed after a bad option.
std::string UsageText();

} // namespace pqsim
