// Reading a whole file that the user named (a script, a batch, an item file), with the system's
// reason when it cannot be read, and a folder refused rather than read as empty.
#pragma once

#include <string>

namespace pqsim {

// False with "cannot read 'PATH': REASON" when the file cannot be read or is a folder.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* error);

} // namespace pqsim
