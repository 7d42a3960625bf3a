// The output that keeps nothing.
#include "pqsim/core/output.h"

namespace pqsim {

Output Discarded() {
    return {[](const std::string&) {}, [](const std::string&) {}};
}

} // namespace pqsim
