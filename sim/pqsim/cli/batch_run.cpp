// The batch run: the file's scenarios with --build and --game-dir as their defaults; --trace lists
// every call of a scenario unless it names a filter.
#include "pqsim/cli/batch_run.h"

#include "pqsim/cli/session_run.h"
#include "pqsim/run/batch.h"

namespace pqsim {

RunResult RunBatch(const Common& common, const Given& given, const Output& output) {
    return {RunBatchFile(given.Text("--batch"), common.build, common.gameDir, common.plugin,
                         TraceOf(given, TraceFilter::kAll), output)};
}

} // namespace pqsim
