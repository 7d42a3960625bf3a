// The examining runs: each checker's answer, as text or as JSON, and the map of the booted host.
#include "pqsim/cli/check_runs.h"

#include "pqsim/core/start_host.h"
#include "pqsim/examine/check_exe.h"
#include "pqsim/examine/check_items.h"
#include "pqsim/examine/check_locations.h"
#include "pqsim/examine/checker.h"
#include "pqsim/examine/map.h"

namespace pqsim {
namespace {

// A check's answer as main prints it: its JSON on standard output, or its text, on standard error
// when the check could not run.
RunResult Answered(const CheckAnswer& answer, bool json) {
    if (json) {
        return {answer.status, answer.json + "\n"};
    }
    return {answer.status, answer.text, answer.failed};
}

} // namespace

RunResult RunLocationsCheck(const Common& common, const Given& given, const Output&) {
    const std::string file = given.Text("--check-locations");
    return Answered(LocationCheckAnswer(CheckLocations(file, common.plugin, common.build), file),
                    common.json);
}

RunResult RunItemsCheck(const Common& common, const Given& given, const Output&) {
    const std::string file = given.Text("--check-items");
    return Answered(
        ItemCheckAnswer(CheckItems(file, common.gameDir, common.plugin, common.build), file),
        common.json);
}

RunResult RunExeCheck(const Common& common, const Given& given, const Output&) {
    const std::string file = given.Text("--check-exe");
    return Answered(ExeCheckAnswer(CheckExe(file), file), common.json);
}

// The host is booted, without the plug-in, so that the records are laid out as a game has them.
RunResult RunMap(const Common& common, const Given&, const Output& output) {
    std::string error;
    if (!BootHost(common.build, common.gameDir, &error)) {
        return Stopped(output, kExitFailure, error);
    }
    return {0, common.json ? MapJson(common.build) + "\n" : MapTable(common.build)};
}

} // namespace pqsim
