// PQCheck's answer about a saved-places file (PQConsole.dat) in a player's words: the places TP
// will know, the lines it cannot use and why, and how to fix the file.
#pragma once

#include "pqsim/examine/check_locations.h"

#include <string>

namespace pqcheck {

// Whether a file is a saved-places file, by its name (.dat; or .txt, Notepad's, which Windows
// hides, unless it starts like a program) or by its first bytes (a line "coordinates" or "end",
// in any encoding Notepad saves).
bool IsPlacesFile(const std::string& file, const std::string& start);

// The answer; a file under another name than PQConsole.dat is told the name the console reads.
std::string PlacesAnswer(const pqsim::LocationCheck& check, const std::string& file);

// 0 when every line is fine, 1 when some need fixing or the name is Notepad's .txt (the console
// reads nothing from it), 2 when the file could not be checked.
int PlacesStatus(const pqsim::LocationCheck& check, const std::string& file);

} // namespace pqcheck
