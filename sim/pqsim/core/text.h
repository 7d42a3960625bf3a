// Texts from files and from the host shown on a terminal or in a message: every byte outside
// printable ASCII as a C escape, so that nothing raw reaches the user's terminal.
#pragma once

#include <string>

namespace pqsim {

// \n, \r, \t, \\ and \" by name, any other byte below 0x20 or from 0x7F up as \xNN.
std::string CEscaped(const std::string& text);

// The same in double quotes.
std::string CQuoted(const std::string& text);

} // namespace pqsim
