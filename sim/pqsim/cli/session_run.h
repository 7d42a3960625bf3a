// A session, steps then a report, and the live session after the steps (--interactive): their
// runs, and the options the session shares with the live session and batches.
#pragma once

#include "pqsim/cli/common.h"
#include "pqsim/cli/options.h"
#include "pqsim/core/output.h"
#include "pqsim/core/trace_filter.h"

namespace pqsim {

extern const Option kScript, kStep, kTrace, kScreenshot;

// The trace --trace asks for: the filter written after it, else the run's own default; none when
// the option was not given.
Trace TraceOf(const Given& given, TraceFilter runDefault);

RunResult RunSession(const Common& common, const Given& given, const Output& output);
RunResult RunLive(const Common& common, const Given& given, const Output& output);

} // namespace pqsim
