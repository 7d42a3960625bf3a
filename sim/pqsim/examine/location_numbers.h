// How the saved-locations loader's scan ("name x y z") took a line's numbers, for the
// saved-locations checker's warnings.
#pragma once

#include "pqsim/examine/check_locations.h"

#include <string>

namespace pqsim::locations {

// The numbers left unwritten when the loader converted 0, 1 or 2 of them ("y and z").
extern const char* const kUnconverted[3];

// Adds a warning to the check.
void Warn(LocationCheck* check, int line, LocationWarning kind, const std::string& text);

// Follows the scan over the line: a warning for each of the converted numbers read from only a
// piece of its word or in hex, and the word where the conversion stopped (empty at the line's end).
std::string FollowNumbers(const std::string& text, int converted, int line, LocationCheck* check);

// The warning for a line whose numbers did not all convert: a name with a blank, or the number
// that did not convert (stop: the word where the conversion stopped).
void WarnUnconverted(const std::string& text, const std::string& name, int converted,
                     const std::string& stop, int line, LocationCheck* check);

} // namespace pqsim::locations
