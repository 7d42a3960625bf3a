// Starting the host for a run: the build number as a user writes it, and the boot with the plug-in
// loaded, each said once for every run that starts one.
#pragma once

#include <string>

namespace pqsim {

// Whether text is a build pqsim boots, one digit from 0 to 6 (0: a probe word of no build), and
// which.
bool ParseBuild(const std::string& text, int* build);

// Boots the host for the build with the game folder; false with the reason, naming the build.
bool BootHost(int build, const std::string& gameDir, std::string* error);

// Boots the host, then loads the plug-in as the game's loader would; false with the reason, the
// boot's or the load's, naming the plug-in's file.
bool StartHost(int build, const std::string& gameDir, const std::string& plugin,
               std::string* error);

} // namespace pqsim
