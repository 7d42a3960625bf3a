// The game folder as pqsim sees it before the host reads from it: the same spelling on every
// platform, and a note for each file the host will not find, with what the player would notice.
#pragma once

#include <string>
#include <vector>

namespace pqsim {

// A folder as the user wrote it, with backslashes taken as separators on every platform.
std::string PortablePath(const std::string& path);

// What is missing from a game folder: one line each ("no data/default.ide in DIR: CREATE and
// WEAPON will refuse every name"), or one line when the folder itself is not there or not a
// folder. Empty when all is in place.
std::vector<std::string> GameDirNotes(const std::string& dir);

} // namespace pqsim
