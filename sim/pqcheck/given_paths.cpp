// Joining the pieces of an unquoted path: from an argument that names nothing, the shortest run
// of the following arguments that names something when joined by blanks.
#include "pqcheck/given_paths.h"

#include "pqsim/core/text.h"

namespace pqcheck {

std::vector<GivenPath> GivenPaths(const std::vector<std::string>& arguments,
                                  bool (*exists)(const std::string& path)) {
    std::vector<GivenPath> given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        GivenPath one{arguments[i], {}};
        std::string joined = arguments[i];
        for (size_t j = i + 1; !exists(arguments[i]) && j < arguments.size(); ++j) {
            joined += " " + arguments[j];
            if (exists(joined)) {
                one = {joined, {arguments.begin() + i, arguments.begin() + j + 1}};
                i = j;
                break;
            }
        }
        given.push_back(one);
    }
    return given;
}

std::string QuotesNote(const GivenPath& given) {
    if (given.pieces.empty())
        return "";
    std::string pieces;
    for (size_t i = 0; i < given.pieces.size(); ++i)
        pieces += std::string(i == 0                         ? ""
                              : i + 1 == given.pieces.size() ? " and "
                                                             : ", ") +
                  "\"" + pqsim::ShownPath(given.pieces[i]) + "\"";
    return "This path has blanks, so PQCheck got it in pieces (" + pieces +
           ") and checks them as one here. Put such a path in quotes: PQCheck \"" +
           pqsim::ShownPath(given.path) + "\"\n";
}

} // namespace pqcheck
