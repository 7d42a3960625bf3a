// pqsim: reads the command line through the runs' options, finds the run it asks for, runs it and
// prints what it hands back. The one place that prints: every run writes through the two writers
// made here and returns the rest of its text with its exit status; they print through the
// platform's Print (names in any language on Windows).
#include "platform/platform.h"
#include "pqsim/cli/common.h"
#include "pqsim/cli/options.h"
#include "pqsim/cli/runs.h"
#include "pqsim/core/output.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace {

// Each line of a message on standard error after "pqsim: ".
void PrintMessage(const std::string& message) {
    std::istringstream lines(message);
    for (std::string line; std::getline(lines, line);) {
        sim::platform::Print(stderr, "pqsim: " + line + "\n");
    }
}

void PrintText(const std::string& text) {
    sim::platform::Print(stdout, text);
    std::fflush(stdout);
}

const pqsim::Output kPrinted = {PrintText, PrintMessage};

int Print(const pqsim::RunResult& result) {
    sim::platform::Print(result.failed ? stderr : stdout, result.text);
    std::fflush(result.failed ? stderr : stdout);
    return result.status;
}

} // namespace

int main(int argc, char** argv) {
    pqsim::Given given;
    std::string error;
    const pqsim::Parsed parsed =
        pqsim::ParseCommandLine(argc, argv, pqsim::AllOptions(), &given, &error);
    if (parsed == pqsim::Parsed::kUnknownOption) {
        return Print(pqsim::Stopped(kPrinted, pqsim::kExitUsage, error));
    }
    if (parsed == pqsim::Parsed::kBadValue) {
        return Print({pqsim::kExitUsage, "pqsim: " + error + "\n" + pqsim::UsageText(), true});
    }
    if (given.Has(pqsim::kHelp.name) || given.Has(pqsim::kVersion.name)) {
        return Print(
            {0, given.Has(pqsim::kHelp.name) ? pqsim::HelpText() : "pqsim " PQ_VERSION "\n"});
    }
    const pqsim::Run* run = pqsim::ChooseRun(given, &error);
    if (run == nullptr) {
        return Print(pqsim::Stopped(kPrinted, pqsim::kExitUsage, error));
    }
    return Print(run->function(pqsim::CommonOf(given), given, kPrinted));
}
