// Host routines that can be told to answer null: which ones, by name, and whether they do now.
// Boot puts every routine back to answering as usual.
#include "host/null_returns.h"

#include "sim.h"

#include <iterator>

namespace sim {
namespace {

const struct {
    const char* name;
    nulls::Routine routine;
} kRoutines[] = {
    {"GetInputPad", nulls::Routine::kGetInputPad},
    {"GetWeaponInfo", nulls::Routine::kGetWeaponInfo},
    {"StartScript", nulls::Routine::kStartScript},
    {"LookupText", nulls::Routine::kLookupText},
};

bool active[std::size(kRoutines)] = {};

} // namespace

namespace nulls {

bool Active(Routine routine) {
    return active[static_cast<size_t>(routine)];
}

void Reset() {
    for (bool& flag : active)
        flag = false;
}

} // namespace nulls

bool ReturnNullFrom(const std::string& routine, bool null) {
    for (const auto& known : kRoutines) {
        if (routine == known.name) {
            active[static_cast<size_t>(known.routine)] = null;
            return true;
        }
    }
    return false;
}

} // namespace sim
