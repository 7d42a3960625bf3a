// Where the plug-in's globals lie, for the oracles that read the console's state: by the library's
// own symbols, or, for the DLL, which exports nothing, by the linker map of the link that made it.
#pragma once

#include <string>

namespace pqfuzz {

// From now on, find globals by the map at path (a GNU ld map: "0xADDRESS NAME" lines, and the
// __image_base__ the addresses were linked at). False with a reason when it holds no globals.
bool UseLinkerMap(const std::string& path, std::string* error);

// The global of that name in the plug-in loaded now, or null: an address from the map is moved by
// how far the DLL lies from the base it was linked at (the stripped copy has the same layout).
void* PluginGlobal(const std::string& name);

} // namespace pqfuzz
