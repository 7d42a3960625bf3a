// The output that keeps nothing.
#include "output.h"

namespace pqsim {

Output Discarded() {
    return {[](const std::string&) {}, [](const std::string&) {}};
}

} // namespace pqsim
