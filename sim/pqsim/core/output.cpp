// The output that keeps nothing, and a run's stop with a message.
#include "pqsim/core/output.h"

namespace pqsim {

Output Discarded() {
    return {[](const std::string&) {}, [](const std::string&) {}};
}

RunResult Stopped(const Output& output, int status, const std::string& message) {
    output.message(message);
    return {status, "", false};
}

} // namespace pqsim
