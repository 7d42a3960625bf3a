// PQCheck's answer about PQConsole.dat: the checker's findings (the plug-in's own loader at a game
// start) retold for a player, with one way to fix each kind of line it cannot use.
#include "pqcheck/places_answer.h"

#include "pqsim/core/text.h"

#include <map>
#include <set>

namespace pqcheck {
namespace {

using pqsim::LocationWarning;

// One way to fix the lines of each kind.
const std::map<LocationWarning, const char*> kFixes = {
    {LocationWarning::kMarkerLookalike,
     "The lines \"coordinates\" and \"end\" must hold that word and nothing else: no blanks "
     "before or after it, and no Windows line ends. Save the file with Unix line ends (LF) in an "
     "editor that can, and end the last line with Enter."},
    {LocationWarning::kMarkerCapitals, "Write \"coordinates\" and \"end\" in small letters."},
    {LocationWarning::kPartialNumber,
     "Write numbers with a point, not a comma: 1000.5, not 1000,5."},
    {LocationWarning::kBadNumbers, "Give each place a name and three numbers: x y z."},
    {LocationWarning::kNameWithBlank,
     "A name is one word: join its words, for example old_mill instead of old mill."},
    {LocationWarning::kEmptyRecord,
     "Remove blank lines between \"coordinates\" and \"end\": each one uses up one of the 64 "
     "places."},
    {LocationWarning::kCommentRecord,
     "Move comments out from between \"coordinates\" and \"end\": there they use up a place."},
    {LocationWarning::kNameCut, "Keep names to 63 characters."},
    {LocationWarning::kPastLastRecord, "Keep to 64 places: the ones after the 64th are lost."},
    {LocationWarning::kLongLine, "Keep each line under 98 characters."},
    {LocationWarning::kUnclosedSection, "End the list of places with a line \"end\"."},
    {LocationWarning::kDuplicateName,
     "Give each place its own name: of two with the same name TP ends at the last."},
    {LocationWarning::kNulByte, "Save the file as plain text (it holds a zero byte)."},
};

std::string PlaceList(const std::vector<std::string>& places) {
    std::string list;
    for (const std::string& place : places)
        list += (list.empty() ? "" : ", ") + place;
    return list;
}

} // namespace

std::string PlacesAnswer(const pqsim::LocationCheck& check, const std::string& file) {
    std::string text = pqsim::ShownPath(file) + ":\n";
    if (!check.error.empty())
        return text + "PQCheck cannot check this file: " + check.error + ".\n";
    const size_t count = check.places.size();
    if (count == 0)
        text += "TP will know no place from this file.";
    else
        text += "TP will know " + std::to_string(count) + (count == 1 ? " place: " : " places: ") +
                PlaceList(check.places) + ".";
    text += check.warnings == 0 ? " Every line is as the console expects.\n"
                                : " Some lines need fixing:\n";
    std::set<LocationWarning> kinds;
    for (const pqsim::LocationNote& note : check.notes) {
        if (!note.warning)
            continue;
        kinds.insert(note.kind);
        text += (note.line == 0 ? "  at the end of the file: "
                                : "  line " + std::to_string(note.line) + ": ") +
                note.text + "\n";
    }
    if (!kinds.empty()) {
        text += "\nHow to fix the file:\n";
        for (const auto& [kind, fix] : kFixes)
            if (kinds.count(kind))
                text += "  - " + std::string(fix) + "\n";
    }
    return text;
}

int PlacesStatus(const pqsim::LocationCheck& check) {
    return pqsim::LocationCheckStatus(check);
}

} // namespace pqcheck
