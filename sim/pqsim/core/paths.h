// What pqsim finds beside itself: the sample game folder, the plug-in and the screenshot font, in
// the modder's kit (all beside the program) and in the build tree (the plug-in in ../plugin).
#pragma once

#include <string>

namespace pqsim {

std::string ProgramFolder(); // the folder of the running program ("." when the system won't say)
std::string DefaultGameFolder(); // gamedir beside the program
std::string DefaultPlugin();     // beside the program, else in ../plugin (the build tree)
std::string FontFile();          // DejaVuSansMono.ttf beside the program, else the system's

} // namespace pqsim
