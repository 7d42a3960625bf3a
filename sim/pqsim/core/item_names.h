// Names for what the host reports by number: its weapon types and vehicle models, read from the
// game folder's item file the way the game pairs them, for the live panel and the reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pqsim {

// The weapon type's name from the item file's "weap" section (upper case, as the console takes
// it), or "" when the file has none for it.
std::string WeaponName(const std::string& gameDir, int32_t type);

// The weapon type of the n-th line (from 0) of the "weap" section, or -1 past the game's last.
int32_t WeaponTypeOfLine(size_t line);

// The vehicle model's name from the item file's "cars" section, or "".
std::string VehicleName(const std::string& gameDir, int32_t model);

} // namespace pqsim
