// The saved-locations checker: the plug-in's own loader reads the file at a game start in the
// stand-in host; the call log and the plug-in's table then tell what it made of every line.
#include "pqsim/examine/check_locations.h"

#include "platform/platform.h"
#include "pqsim/core/json.h"
#include "pqsim/core/log_overflow.h"
#include "pqsim/core/read_file.h"
#include "pqsim/core/start_host.h"
#include "pqsim/core/text.h"
#include "pqsim/examine/checker.h"
#include "pqsim/examine/location_encoding.h"
#include "pqsim/examine/location_numbers.h"
#include "sim.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace pqsim {
namespace {

using locations::FollowNumbers;
using locations::kUnconverted;
using locations::Warn;
using locations::WarnUnconverted;

namespace fs = std::filesystem;

constexpr char kFileName[] = "PQConsole.dat";
constexpr int kRecordCount = 64;
constexpr size_t kNameSize = 64;

// A row of the plug-in's exported table.
struct Record {
    char name[kNameSize];
    float x, y, z;
};
static_assert(sizeof(Record) == 76, "the plug-in's record is 76 bytes");

// The table is filled with these before the game start, so that what the loader wrote can be told
// from what it left: a name without a terminator, and a NaN whose payload no conversion yields.
// The numbers are only ever copied as bytes: a float load may change a NaN's bits.
constexpr unsigned char kUntouchedNameByte = 0xFF;
constexpr uint32_t kUntouchedNumber = 0x7FC0DBAD;

struct LoaderRun {
    std::vector<sim::HostCall> log;
    std::vector<Record> table;
};

// ---- Running the loader ------------------------------------------------------------------------

void MarkUntouched(Record* table) {
    for (int i = 0; i < kRecordCount; ++i) {
        std::memset(table[i].name, kUntouchedNameByte, kNameSize);
        for (float* number : {&table[i].x, &table[i].y, &table[i].z})
            std::memcpy(number, &kUntouchedNumber, sizeof kUntouchedNumber);
    }
}

// A DLL exports nothing (Windows): one game start shows where the loader scans its first record,
// the table's first row. A file that fills no record leaves a table of the checker's own alone.
Record* TableOfFirstScan() {
    static std::vector<Record> unfilled(kRecordCount);
    sim::PassGameStart();
    std::vector<uint32_t> targets = sim::ScanTargets();
    if (targets.empty())
        return unfilled.data();
    return reinterpret_cast<Record*>(static_cast<uintptr_t>(targets.front()));
}

bool StartGame(const std::string& dir, const std::string& plugin, int build, LoaderRun* run,
               std::string* error) {
    if (!StartHost(build, dir, plugin, error))
        return false;
    auto* table = static_cast<Record*>(sim::PluginSymbol("SavedLocationTable"));
    if (table == nullptr)
        table = TableOfFirstScan();
    MarkUntouched(table);
    run->log = WholeLogOf([] { sim::PassGameStart(); });
    run->table.assign(table, table + kRecordCount);
    sim::UnloadPlugin();
    return true;
}

// The file goes into a game folder of its own, so the loader finds it under its usual name.
bool RunLoader(const std::string& file, const std::string& plugin, int build, LoaderRun* run,
               std::string* error) {
    auto fill = [&file](const std::string& folder, std::string* failed) {
        return CopyIntoGameFolder(
            file, sim::platform::PathText(sim::platform::FsPath(folder) / kFileName), failed);
    };
    auto start = [&](const std::string& folder, std::string* failed) {
        return StartGame(folder, plugin, build, run, failed);
    };
    return InTemporaryGameFolder("pqcheck", fill, start, error);
}

// ---- Reading the call log ----------------------------------------------------------------------

// The text of an entry's argument or result, when it is a text.
bool TextOf(const sim::HostValue& value, std::string* text) {
    if (value.kind != sim::HostValue::kText)
        return false;
    *text = value.text;
    return true;
}

// One piece of the file as the host's line reader delivered it, and what the loader did with it.
struct LinePiece {
    std::string text; // as the loader sees it: up to a NUL byte
    std::string raw;  // as the line reader took it from the file
    int bufferSize = 0;
    std::vector<std::pair<std::string, std::string>> compares; // CompareText(line, marker)
    bool scanned = false;                                      // a record was filled from it
};

// The pieces read between the loader's opening and closing of the file.
bool PiecesOf(const std::vector<sim::HostCall>& log, std::vector<LinePiece>* pieces) {
    bool opened = false;
    std::string text, marker;
    for (const sim::HostCall& entry : log) {
        const auto& arguments = entry.arguments;
        if (entry.routine == "OpenFile" && TextOf(arguments.at(0), &text) && text == kFileName) {
            opened = true;
        } else if (!opened) {
            continue;
        } else if (entry.routine == "ReadFileLine") {
            if (!entry.result || !TextOf(*entry.result, &text))
                break; // the end of the file
            pieces->push_back({text, "", static_cast<int>(arguments.at(1).integer), {}, false});
        } else if (entry.routine == "CloseFile") {
            break;
        } else if (pieces->empty()) {
            continue;
        } else if (entry.routine == "CompareText") {
            if (TextOf(arguments.at(0), &text) && TextOf(arguments.at(1), &marker))
                pieces->back().compares.emplace_back(text, marker);
        } else if (entry.routine == "ScanFormatted") {
            pieces->back().scanned = true;
        }
    }
    return opened;
}

// ---- Explaining each line ----------------------------------------------------------------------

struct LoaderState {
    int line = 1;            // the file's line that the next piece belongs to
    bool continuing = false; // the next piece is the rest of a line too long for the loader
    bool inSection = false;
    int openedAt = 0; // line of the marker that opened the section
    int nextRecord = 0;
    bool dropping = false;                         // a line has been dropped for want of a record
    std::map<std::string, std::vector<int>> names; // name -> lines of the records that carry it
};

void Say(LocationCheck* check, int line, const std::string& text) {
    check->notes.push_back({line, false, LocationWarning::kMarkerLookalike, text});
}

std::string WithoutNewline(const std::string& text) {
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

std::string Shown(const std::string& text) {
    return CQuoted(WithoutNewline(text));
}

bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A warning about a line that is almost a marker; empty text for any other line.
struct MarkerWarning {
    LocationWarning kind = LocationWarning::kMarkerLookalike;
    std::string text;
};

// The line as the loader compared it with a marker; on the first line without the byte-order
// mark, which is said on its own.
std::string Compared(const std::string& text, bool firstLine) {
    std::string without;
    return firstLine && locations::WithoutMark(text, &without) ? without : text;
}

// Why a line that is a marker but for blanks, a carriage return or its line end is not one.
MarkerWarning LookalikeWarning(const LinePiece& piece, bool firstLine) {
    for (const auto& [compared, marker] : piece.compares) {
        const std::string text = Compared(compared, firstLine);
        if (text == marker || Trimmed(text) != Trimmed(marker))
            continue;
        const bool windows = text.find('\r') != std::string::npos;
        const char* why = windows               ? "a carriage return (Windows line end)"
                          : text.back() != '\n' ? "no line end (the last line of the file)"
                                                : "blanks around the word";
        return {windows ? LocationWarning::kWindowsLineEnd : LocationWarning::kMarkerLookalike,
                "not a marker: it has " + std::string(why) + "; a marker line holds \"" +
                    Trimmed(marker) + "\" and nothing else"};
    }
    return {};
}

// Why a line that is a marker but for its capitals is not one.
MarkerWarning CapitalsWarning(const LinePiece& piece, bool firstLine) {
    for (const auto& [compared, marker] : piece.compares) {
        std::string word = Trimmed(Compared(compared, firstLine)), wanted = Trimmed(marker);
        if (word != wanted && SameLetters(word, wanted))
            return {LocationWarning::kMarkerCapitals, "not a marker: markers are lower case, \"" +
                                                          wanted + "\", not " + CQuoted(word)};
    }
    return {};
}

// A first line that would be a marker but for the byte-order mark in front of it (Notepad's
// "UTF-8 with BOM").
MarkerWarning MarkWarning(const LinePiece& piece, bool firstLine) {
    std::string text;
    if (!firstLine || !locations::WithoutMark(piece.text, &text))
        return {};
    for (const auto& [compared, marker] : piece.compares)
        if (SameLetters(Trimmed(text), Trimmed(marker)))
            return {LocationWarning::kByteOrderMark,
                    "not a marker: the file starts with a UTF-8 byte-order mark, three bytes "
                    "(EF BB BF) that the console reads as part of this line"};
    return {};
}

bool Untouched(const float* number) {
    return std::memcmp(number, &kUntouchedNumber, sizeof kUntouchedNumber) == 0;
}

// Numbers the loader converted: it stops at the first that does not.
int NumbersConverted(const Record& record) {
    const float* numbers[] = {&record.x, &record.y, &record.z};
    int converted = 0;
    while (converted < 3 && !Untouched(numbers[converted]))
        ++converted;
    return converted;
}

// The name the record holds, empty when the loader wrote none.
std::string NameOf(const Record& record) {
    const void* end = std::memchr(record.name, 0, kNameSize);
    return end != nullptr ? std::string(record.name) : std::string();
}

// The line's first word goes on past the name the record keeps.
bool NameWasCut(const std::string& name, const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (name.size() + 1 != kNameSize || start == std::string::npos)
        return false;
    size_t after = start + name.size();
    return text.compare(start, name.size(), name) == 0 && after < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[after]));
}

bool LooksLikeComment(const std::string& name) {
    return name[0] == '#' || name[0] == ';' || StartsWith(name, "//");
}

// What the game has: 0 where the loader wrote nothing (the table starts out zero).
std::string Coordinates(const Record& record, int converted) {
    const float* numbers[] = {&record.x, &record.y, &record.z};
    std::string text;
    for (int i = 0; i < 3; ++i) {
        char number[48];
        std::snprintf(number, sizeof number, " %.3f",
                      i < converted ? static_cast<double>(*numbers[i]) : 0.0);
        text += number;
    }
    return text;
}

void ExplainRecord(const LinePiece& piece, const Record& record, bool lookalike, int line,
                   LoaderState* state, LocationCheck* check) {
    const bool rest = state->continuing;
    const int number = ++state->nextRecord;
    const std::string name = NameOf(record);
    const int converted = name.empty() ? 0 : NumbersConverted(record);
    const std::string which = "record " + std::to_string(number);
    Say(check, line,
        which + ": " + (name.empty() ? "(no name)" : CEscaped(name)) +
            Coordinates(record, converted));
    ++check->records;
    if (!name.empty() &&
        std::find(check->places.begin(), check->places.end(), name) == check->places.end())
        check->places.push_back(name);
    if (NameWasCut(name, piece.text))
        Warn(check, line, LocationWarning::kNameCut,
             "the name is longer than 63 characters: the record keeps the first 63");
    if (lookalike)
        return;
    if (rest)
        Warn(check, line, LocationWarning::kLongLine,
             "the rest of the line, read as one more line, uses up " + which);
    else if (name.empty())
        Warn(check, line, LocationWarning::kEmptyRecord,
             "a blank line inside a section still uses up a record (" + which + ")");
    else if (converted < 3 && LooksLikeComment(name))
        Warn(check, line, LocationWarning::kCommentRecord,
             "there are no comments inside a section: this line uses up " + which);
    else if (!name.empty() && !NameWasCut(name, piece.text)) {
        std::string stop = FollowNumbers(piece.text, converted, line, check);
        if (converted < 3)
            WarnUnconverted(piece.text, name, converted, stop, line, check);
    } else if (converted < 3)
        Warn(check, line, LocationWarning::kBadNumbers,
             std::string(kUnconverted[converted]) + " did not convert: the record has 0 there");
    if (!name.empty() && !rest)
        state->names[name].push_back(line);
}

void ExplainMarker(bool opens, const std::string& marker, int line, LoaderState* state,
                   LocationCheck* check) {
    std::string word = "marker \"" + Trimmed(marker) + "\": ";
    if (!opens) {
        Say(check, line, word + "the section closes");
    } else if (state->inSection) {
        Say(check, line, word + "the section goes on (a marker, not a record)");
    } else {
        Say(check, line, word + "a section opens");
        state->openedAt = line;
    }
    state->inSection = opens;
}

void ExplainDropped(const LinePiece& piece, int line, LoaderState* state, LocationCheck* check) {
    Say(check, line, "dropped, all 64 records are used: " + Shown(piece.text));
    check->notes.back().dropped = true;
    const size_t start = piece.text.find_first_not_of(" \t\r\n\v\f");
    if (start != std::string::npos && !state->continuing)
        check->lost.push_back(
            piece.text.substr(start, piece.text.find_first_of(" \t\r\n\v\f", start) - start));
    if (!state->dropping)
        Warn(check, line, LocationWarning::kPastLastRecord,
             "past the 64th record: this line and every later one inside a section is dropped");
    state->dropping = true;
}

void ExplainPiece(const LinePiece& piece, const Record* table, bool lastPiece, LoaderState* state,
                  LocationCheck* check) {
    const int line = state->line;
    const bool first = line == 1 && !state->continuing;
    const MarkerWarning mark = MarkWarning(piece, first);
    const MarkerWarning lookalike = LookalikeWarning(piece, first);
    const MarkerWarning capitals = CapitalsWarning(piece, first);
    auto equal = std::find_if(piece.compares.begin(), piece.compares.end(),
                              [](const auto& compare) { return compare.first == compare.second; });
    if (piece.scanned && state->nextRecord < kRecordCount)
        ExplainRecord(piece, table[state->nextRecord],
                      !lookalike.text.empty() || !capitals.text.empty(), line, state, check);
    else if (equal != piece.compares.end())
        ExplainMarker(equal == piece.compares.begin(), equal->second, line, state, check);
    else if (piece.compares.size() > 1)
        ExplainDropped(piece, line, state, check);
    else
        Say(check, line, "ignored (outside a section): " + Shown(piece.text));
    if (!mark.text.empty())
        Warn(check, line, mark.kind, mark.text);
    if (!lookalike.text.empty())
        Warn(check, line, lookalike.kind, lookalike.text);
    else if (!capitals.text.empty())
        Warn(check, line, capitals.kind, capitals.text);
    size_t nul = piece.raw.find('\0');
    if (nul != std::string::npos)
        Warn(check, line, LocationWarning::kNulByte,
             "a NUL byte after " + std::to_string(nul) +
                 " characters: the loader takes the line to end there");

    state->continuing = false;
    if (!piece.raw.empty() && piece.raw.back() == '\n') {
        ++state->line;
    } else if (!lastPiece) {
        Warn(check, line, LocationWarning::kLongLine,
             "longer than " + std::to_string(piece.bufferSize - 2) +
                 " characters: the rest of it is read as one more line");
        state->continuing = true;
    }
}

// What the line reader took from the file for each piece: up to and with a newline, at most the
// buffer less one byte. The log shows a piece only up to a NUL byte; the file has the rest.
void TakeRawPieces(const std::string& file, std::vector<LinePiece>* pieces) {
    size_t at = 0;
    for (LinePiece& piece : *pieces) {
        size_t newline = file.find('\n', at);
        size_t end = newline == std::string::npos ? file.size() : newline + 1;
        end = std::min(end, at + static_cast<size_t>(std::max(1, piece.bufferSize - 1)));
        piece.raw = file.substr(at, end - at);
        if (piece.raw.compare(0, piece.text.size(), piece.text) != 0)
            piece.raw = piece.text; // not the file the loader read: trust the log
        at = end;
    }
}

void WarnDuplicates(const LoaderState& state, LocationCheck* check) {
    for (const auto& [name, lines] : state.names) {
        if (lines.size() < 2)
            continue;
        std::string where;
        for (size_t i = 0; i < lines.size(); ++i)
            where += (i == 0                  ? ""
                      : i + 1 == lines.size() ? " and "
                                              : ", ") +
                     std::to_string(lines[i]);
        Warn(check, lines.back(), LocationWarning::kDuplicateName,
             "the name " + CQuoted(name) + " is on lines " + where + ": TP " + CEscaped(name) +
                 " goes to each in turn, so this last one wins");
    }
}

} // namespace

LocationCheck CheckLocations(const std::string& file, const std::string& plugin, int build) {
    LocationCheck check;
    LoaderRun run;
    if (!ReadWholeFile(file, &check.text, &check.error) ||
        !RunLoader(file, plugin, build, &run, &check.error))
        return check;
    std::vector<LinePiece> pieces;
    if (!PiecesOf(run.log, &pieces)) {
        check.error = "the plug-in did not read " + std::string(kFileName) +
                      " at the game start (build " + std::to_string(build) + ")";
        return check;
    }
    TakeRawPieces(check.text, &pieces);
    LoaderState state;
    for (size_t i = 0; i < pieces.size(); ++i)
        ExplainPiece(pieces[i], run.table.data(), i + 1 == pieces.size(), &state, &check);
    WarnDuplicates(state, &check);
    if (state.inSection)
        Warn(&check, 0, LocationWarning::kUnclosedSection,
             "the section opened on line " + std::to_string(state.openedAt) +
                 " has no \"end\" line");
    locations::WarnAboutFile(locations::TextOf(check.text), check.text, &check);
    return check;
}

namespace {

// File-wide notes (line 0) go last; the rest stay in the order they were made within a line.
std::vector<LocationNote> InLineOrder(std::vector<LocationNote> notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const LocationNote& a, const LocationNote& b) {
        return (a.line == 0 ? INT32_MAX : a.line) < (b.line == 0 ? INT32_MAX : b.line);
    });
    return notes;
}

} // namespace

std::string FormatLocationCheck(const LocationCheck& check, const std::string& file) {
    if (!check.error.empty())
        return "pqsim: " + check.error + "\n";
    std::vector<LocationNote> notes = InLineOrder(check.notes);
    std::string out = ShownPath(file) + ", as the plug-in reads it at a game start:\n";
    std::map<LocationWarning, int> seen;
    int dropped = 0;
    for (const LocationNote& note : notes) {
        if (note.warning && ++seen[note.kind] > kWarningsShownPerKind)
            continue;
        if (note.dropped && ++dropped > kWarningsShownPerKind)
            continue;
        out += note.line == 0 ? "end of file" : "line " + std::to_string(note.line);
        out += note.warning ? ": warning: " : ": ";
        out += note.text + "\n";
    }
    for (const auto& [kind, count] : seen)
        if (count > kWarningsShownPerKind)
            out += Counted(count - kWarningsShownPerKind, "more warning", "more warnings") +
                   " of the kind \"" + LocationWarningName(kind) + "\"" +
                   (count - kWarningsShownPerKind == 1 ? " is" : " are") +
                   " not shown (--json lists them all)\n";
    if (dropped > kWarningsShownPerKind)
        out += Counted(dropped - kWarningsShownPerKind, "more line dropped past the 64th record is",
                       "more lines dropped past the 64th record are") +
               " not shown (--json lists them all)\n";
    out += std::to_string(check.records) + " of 64 records used, " + WarningCount(check.warnings);
    return out;
}

const char* LocationWarningName(LocationWarning kind) {
    static const std::map<LocationWarning, const char*> kNames = {
        {LocationWarning::kMarkerLookalike, "marker-lookalike"},
        {LocationWarning::kEmptyRecord, "empty-record"},
        {LocationWarning::kCommentRecord, "comment-record"},
        {LocationWarning::kBadNumbers, "bad-numbers"},
        {LocationWarning::kNameCut, "name-cut"},
        {LocationWarning::kPastLastRecord, "past-last-record"},
        {LocationWarning::kLongLine, "long-line"},
        {LocationWarning::kUnclosedSection, "unclosed-section"},
        {LocationWarning::kDuplicateName, "duplicate-name"},
        {LocationWarning::kPartialNumber, "partial-number"},
        {LocationWarning::kNameWithBlank, "name-with-blank"},
        {LocationWarning::kMarkerCapitals, "marker-capitals"},
        {LocationWarning::kNulByte, "nul-byte"},
        {LocationWarning::kWindowsLineEnd, "windows-line-end"},
        {LocationWarning::kByteOrderMark, "byte-order-mark"},
        {LocationWarning::kUtf16, "utf-16"},
        {LocationWarning::kNotText, "not-text"},
        {LocationWarning::kEmptyFile, "empty-file"},
    };
    return kNames.at(kind);
}

std::string LocationCheckJson(const LocationCheck& check, const std::string& file) {
    return CheckJson(file, check.error, [&check](JsonWriter* out) {
        out->Key("records");
        out->Int(check.records);
        out->Key("warnings");
        out->Int(check.warnings);
        WriteNotes(out, InLineOrder(check.notes), LocationWarningName);
    });
}

int LocationCheckStatus(const LocationCheck& check) {
    return CheckStatus(check.error, check.warnings);
}

CheckAnswer LocationCheckAnswer(const LocationCheck& check, const std::string& file) {
    return {FormatLocationCheck(check, file), LocationCheckJson(check, file),
            LocationCheckStatus(check), !check.error.empty()};
}

} // namespace pqsim
