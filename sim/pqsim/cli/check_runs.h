// The runs that examine instead of running a session: the saved-locations, item and game-program
// checkers, and the map. Each hands its answer as text, or with --json as one JSON line.
#pragma once

#include "pqsim/cli/common.h"
#include "pqsim/cli/options.h"
#include "pqsim/core/output.h"

namespace pqsim {

RunResult RunLocationsCheck(const Common& common, const Given& given, const Output& output);
RunResult RunItemsCheck(const Common& common, const Given& given, const Output& output);
RunResult RunExeCheck(const Common& common, const Given& given, const Output& output);
RunResult RunMap(const Common& common, const Given& given, const Output& output);

} // namespace pqsim
