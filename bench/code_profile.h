// Where an instruction count goes: the instructions of one measured pass attributed to the
// functions they lie in, most first.
#pragma once

#include <string>

namespace bench {

// Measures the variant in a build, stepping the plug-in's own code only, and prints each
// function's share: the plug-in's by its symbol table, the libraries' by the name they export.
void PrintProfile(const std::string& variantName, int build, const std::string& gameDir);

} // namespace bench
