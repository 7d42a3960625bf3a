// PQCheck's answer about a saved-places file (PQConsole.dat) in a player's words: the places TP
// will know, the lines it cannot use and why, and how to fix the file.
#pragma once

#include "pqsim/examine/check_locations.h"

#include <string>

namespace pqcheck {

std::string PlacesAnswer(const pqsim::LocationCheck& check, const std::string& file);

// 0 when every line is fine, 1 when some need fixing, 2 when the file could not be checked.
int PlacesStatus(const pqsim::LocationCheck& check);

} // namespace pqcheck
