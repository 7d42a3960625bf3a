// The saved-locations checker: runs the plug-in's own loader over a file in the stand-in host and
// tells, line by line, what it made of it, with a warning wherever a player is likely surprised.
#pragma once

#include "pqsim/examine/checker.h"

#include <string>
#include <vector>

namespace pqsim {

enum class LocationWarning {
    kMarkerLookalike, // a marker word with blanks or no line end
    kEmptyRecord,     // a blank line inside a section used up a record
    kCommentRecord,   // a comment line inside a section used up a record
    kBadNumbers,      // fewer than three coordinates converted
    kNameCut,         // the name was longer than the record keeps
    kPastLastRecord,  // a line inside a section after every record was used
    kLongLine,        // the line was longer than the loader's buffer: the rest came as another line
    kUnclosedSection, // the file ended inside a section
    kDuplicateName,   // a name given more than once: the last one wins
    kPartialNumber,   // a coordinate's word was read only in pieces ("1.5.5", "615,5") or as hex
    kNameWithBlank,   // the name had a blank: the place got only its first word
    kMarkerCapitals,  // a marker word in other capitals ("Coordinates")
    kNulByte,         // a NUL byte: the loader sees the line end there
    kWindowsLineEnd,  // a marker word with a carriage return (Windows line ends)
    kByteOrderMark,   // a marker on the first line after a UTF-8 byte-order mark
    kUtf16,           // the file is UTF-16: the loader's lines hold no marker (the whole file)
    kNotText,         // the file is not text at all (the whole file)
    kEmptyFile,       // the file has no byte
};

// The warning's name in JSON ("name-cut").
const char* LocationWarningName(LocationWarning kind);

// How many warnings of one kind the text report shows; the rest are counted.
constexpr int kWarningsShownPerKind = 5;

// One thing said about a line of the file (line 0: about the whole file).
struct LocationNote {
    int line;
    bool warning;
    LocationWarning kind; // meaningful only for warnings
    std::string text;
    bool dropped = false; // a line past the 64th record: the text lists only the first few
};

struct LocationCheck {
    std::string text;  // the file's bytes
    std::string error; // why the check could not run; empty when it ran
    std::vector<LocationNote> notes;
    std::vector<std::string> places; // the names TP will know, each once, in the file's order
    std::vector<std::string> lost;   // the names on the lines dropped past the 64th record
    int records = 0;                 // records the loader filled
    int warnings = 0;
};

// Boots the host for the build with a temporary game folder holding the file as PQConsole.dat,
// loads the plug-in, passes one game start and reads the call log and the plug-in's table.
LocationCheck CheckLocations(const std::string& file, const std::string& plugin, int build);

// The notes line by line, warnings after the line they are about, then a summary.
std::string FormatLocationCheck(const LocationCheck& check, const std::string& file);

// The same as one JSON object: "file", "records", "warnings", "notes" (each "line", "warning",
// "kind" for a warning, "text"), or "file" and "error" when the check could not run.
std::string LocationCheckJson(const LocationCheck& check, const std::string& file);

// 0 when there is nothing to warn about, 1 with warnings, 2 when the check could not run.
int LocationCheckStatus(const LocationCheck& check);

// The three above, for pqsim's main.
CheckAnswer LocationCheckAnswer(const LocationCheck& check, const std::string& file);

} // namespace pqsim
