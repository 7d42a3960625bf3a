// The paths PQCheck was given. Command Prompt splits an unquoted path at its blanks
// (PQCheck C:\My Game\game.exe gives "C:\My" and "Game\game.exe"): pieces that name no file but
// name one when joined by a blank are taken as that one path, with a word on quotes.
#pragma once

#include <string>
#include <vector>

namespace pqcheck {

struct GivenPath {
    std::string path;
    std::vector<std::string> pieces; // the arguments it was joined from; empty when it was one
};

// exists tells whether a path names a file or folder.
std::vector<GivenPath> GivenPaths(const std::vector<std::string>& arguments,
                                  bool (*exists)(const std::string& path));

// What to say of a path given in pieces; "" for one given whole.
std::string QuotesNote(const GivenPath& given);

} // namespace pqcheck
