// The plug-in the tests load: this build's, or the copy that PQ_TEST_PLUGIN names (the mutation
// run's changed plug-in, tested without rebuilding the tests).
#pragma once

#include <cstdlib>
#include <string>

namespace pqtest {

inline std::string PluginPath() {
    const char* copy = std::getenv("PQ_TEST_PLUGIN");
    return copy && *copy ? copy : PQ_BUILT_PLUGIN;
}

} // namespace pqtest
