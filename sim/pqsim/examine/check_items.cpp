// The item file checker: the plug-in's catalogue builder reads the file on the first frame in the
// stand-in host; the call log tells which line became which row, the plug-in's tables what the
// row holds, and the command rules which names CREATE and WEAPON then take.
#include "pqsim/examine/check_items.h"

#include "platform/platform.h"
#include "pqsim/core/item_names.h"
#include "pqsim/core/json.h"
#include "pqsim/core/log_overflow.h"
#include "pqsim/core/read_file.h"
#include "pqsim/core/start_host.h"
#include "pqsim/core/text.h"
#include "pqsim/examine/checker.h"
#include "sim.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

namespace pqsim {
namespace {

namespace fs = std::filesystem;

// The plug-in's catalogue tables: rows of fields of 32 bytes, the first fields holding the words
// of a line of the file (cut to 31 characters and upper-cased). A vehicle row's sixth word is the
// key of its display name, kept in field 5 as the text table has it.
struct TableShape {
    const char* symbol;   // the table's exported name (not in the Windows DLL)
    const char* filledBy; // what PiecesOf calls a line that fills a row of it
    int rows, fields, words;
};
const TableShape kVehicleTable = {"VehicleCatalogue", "vehicle", 110, 8, 5};
const TableShape kWeaponTable = {"WeaponCatalogue", "weapon", 37, 3, 3};
constexpr size_t kFieldSize = 32;
// The plug-in's command rules: CREATE gives row r the model 130 + r and compares fields 0, 1, 2,
// 4 and the display name (5); WEAPON compares all three. The first row with the name wins.
constexpr int32_t kFirstVehicleModel = 130;
const int kVehicleSearched[] = {0, 1, 2, 4, 5};
constexpr int kDisplayField = 5;
const int kWeaponSearched[] = {0, 1, 2};
constexpr size_t kLongestWord = kFieldSize - 1;

struct Tables {
    std::vector<std::vector<std::string>> vehicles, weapons; // rows of fields
};

// One line of the file as the builder read it, and the row it filled ("" when none).
struct Piece {
    std::string text;
    std::string filled; // "vehicle" or "weapon"
};

// ---- Reading the call log ----------------------------------------------------------------------

const std::string& TextOf(const sim::HostValue& value) {
    static const std::string none;
    return value.kind == sim::HostValue::kText ? value.text : none;
}

// The lines the builder read between opening and closing the file, and the rows it filled.
std::vector<Piece> PiecesOf(const std::vector<sim::HostCall>& log) {
    std::vector<Piece> pieces;
    bool opened = false;
    for (const sim::HostCall& call : log) {
        const std::string& first = call.arguments.empty() ? TextOf({}) : TextOf(call.arguments[0]);
        if (call.routine == "OpenFile" && first == "data/default.ide") {
            opened = true;
        } else if (!opened) {
            continue;
        } else if (call.routine == "ReadFileLine") {
            if (!call.result || call.result->kind != sim::HostValue::kText)
                break; // the end of the file
            pieces.push_back({call.result->text, ""});
        } else if (call.routine == "CloseFile") {
            break;
        } else if (call.routine == "ScanFormatted" && !pieces.empty() &&
                   call.arguments.size() == 2) {
            const std::string& format = TextOf(call.arguments[1]);
            size_t words = std::count(format.begin(), format.end(), '%');
            pieces.back().filled = words == 6 ? "vehicle" : words == 3 ? "weapon" : "";
        }
    }
    return pieces;
}

// The words of a line as the builder splits it: commas and control bytes are blanks too.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == ' ' || c == ',' || static_cast<signed char>(c) < ' ') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// ---- Reading the tables ------------------------------------------------------------------------

std::string Field(const char* bytes) {
    return std::string(bytes, strnlen(bytes, kFieldSize));
}

std::vector<std::vector<std::string>> RowsOf(const char* table, const TableShape& shape) {
    std::vector<std::vector<std::string>> rows(shape.rows);
    for (int row = 0; row < shape.rows; ++row)
        for (int field = 0; field < shape.fields; ++field)
            rows[row].push_back(Field(table + (row * shape.fields + field) * kFieldSize));
    return rows;
}

// The word fields of each row the file fills, as the builder fills them: upper case, cut.
std::vector<std::vector<std::string>> FilledRows(const std::vector<Piece>& pieces,
                                                 const TableShape& shape) {
    std::vector<std::vector<std::string>> rows;
    for (const Piece& piece : pieces) {
        if (piece.filled != shape.filledBy)
            continue;
        std::vector<std::string> words = Words(piece.text);
        words.resize(shape.words);
        for (std::string& word : words) {
            word.resize(std::min(word.size(), kLongestWord));
            for (char& c : word)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        rows.push_back(words);
    }
    return rows;
}

// A search reads all of the plug-in's data, the sanitizer build's red zones between its globals
// included: to it they are bytes like any, so this read is left uninstrumented (and no memcmp).
__attribute__((no_sanitize("address"))) bool SameBytes(const char* memory, const char* bytes,
                                                       size_t size) {
    for (size_t i = 0; i < size; ++i)
        if (memory[i] != bytes[i])
            return false;
    return true;
}

// Whether a table at `table` holds these words, each with its terminator, in the row's fields.
bool RowAt(const char* table, const TableShape& shape, size_t row,
           const std::vector<std::string>& words) {
    for (int field = 0; field < shape.words; ++field) {
        const char* at = table + (row * shape.fields + field) * kFieldSize;
        if (!SameBytes(at, words[field].c_str(), words[field].size() + 1))
            return false;
    }
    return true;
}

// Where the plug-in exports no name for a table (the Windows DLL): the one place in its writable
// data, with the whole table inside one section, whose first and last filled rows hold what the
// file gives them. The last row tells the table from itself shifted where the file repeats its
// first line. Null with a reason when there is no such place or more than one: no guessing.
const char* SearchTable(const std::vector<std::vector<std::string>>& filled,
                        const TableShape& shape, std::string* error) {
    const uint32_t size = shape.rows * shape.fields * kFieldSize;
    std::vector<const char*> found;
    for (sim::AddressRange range : sim::PluginDataRanges()) {
        for (uint32_t at = range.begin; range.end >= size && at <= range.end - size; ++at) {
            const auto* table = reinterpret_cast<const char*>(static_cast<uintptr_t>(at));
            if (RowAt(table, shape, 0, filled.front()) &&
                RowAt(table, shape, filled.size() - 1, filled.back()))
                found.push_back(table);
        }
    }
    if (found.size() == 1)
        return found.front();
    *error = "cannot find the plug-in's catalogue in its memory: the rows this file gives its " +
             std::string(shape.filledBy) + " table are " +
             (found.empty() ? "nowhere" : "in " + std::to_string(found.size()) + " places");
    return nullptr;
}

// A table's rows: at its exported name, else found by its content; a table the file fills no row
// of is empty, as the plug-in leaves it. False with a reason.
bool ReadTable(const std::vector<Piece>& pieces, const TableShape& shape, TableSource source,
               std::vector<std::vector<std::string>>* rows, std::string* error) {
    const void* table =
        source == TableSource::kExportsFirst ? sim::PluginSymbol(shape.symbol) : nullptr;
    std::vector<std::vector<std::string>> filled = FilledRows(pieces, shape);
    if (table == nullptr && filled.empty()) {
        rows->assign(shape.rows, std::vector<std::string>(shape.fields));
        return true;
    }
    if (table == nullptr && (table = SearchTable(filled, shape, error)) == nullptr)
        return false;
    *rows = RowsOf(static_cast<const char*>(table), shape);
    return true;
}

// ---- Running the builder -----------------------------------------------------------------------

bool RunBuilder(const std::string& dir, const std::string& plugin, int build, TableSource source,
                Tables* tables, std::vector<Piece>* pieces, std::string* error) {
    if (!StartHost(build, dir, plugin, error))
        return false;
    *pieces = PiecesOf(WholeLogOf([] { sim::PassFrame(); }));
    bool read = ReadTable(*pieces, kVehicleTable, source, &tables->vehicles, error) &&
                ReadTable(*pieces, kWeaponTable, source, &tables->weapons, error);
    sim::UnloadPlugin();
    return read;
}

// A game folder of its own: the file as data/default.ide, and the text table of the game folder.
// A copy that fails stops the check: without the file the builder reads nothing, and without the
// text table no display name is found.
bool RunOnFile(const std::string& file, const std::string& gameDir, const std::string& plugin,
               int build, TableSource source, Tables* tables, std::vector<Piece>* pieces,
               std::string* error) {
    auto fill = [&](const std::string& folder, std::string* failed) {
        std::error_code failure;
        const fs::path into = sim::platform::FsPath(folder), from = sim::platform::FsPath(gameDir);
        fs::create_directories(into / "data", failure);
        if (!CopyIntoGameFolder(file, sim::platform::PathText(into / "data" / "default.ide"),
                                failed))
            return false;
        const fs::path text = from / "text";
        if (!fs::exists(text, failure))
            return true;
        fs::copy(text, into / "text", failure);
        if (failure)
            *failed = "cannot copy the text table " + ShownPath(sim::platform::PathText(text)) +
                      ": " + failure.message();
        return !failure;
    };
    auto run = [&](const std::string& folder, std::string* failed) {
        return RunBuilder(folder, plugin, build, source, tables, pieces, failed);
    };
    return InTemporaryGameFolder("pqitems", fill, run, error);
}

// ---- Explaining each line ----------------------------------------------------------------------

void Say(ItemCheck* check, int line, const std::string& text) {
    check->notes.push_back({line, false, ItemWarning::kPastCapacity, text});
}

void Warn(ItemCheck* check, int line, ItemWarning kind, const std::string& text) {
    check->notes.push_back({line, true, kind, text});
    ++check->warnings;
}

// The first row holding the name in one of the searched fields, or -1.
template <size_t N>
int FirstRow(const std::vector<std::vector<std::string>>& rows, const int (&fields)[N],
             const std::string& name) {
    for (size_t row = 0; row < rows.size(); ++row)
        for (int field : fields)
            if (rows[row][field] == name)
                return static_cast<int>(row);
    return -1;
}

// Fills the row's names; returns the names of the row that an earlier row takes, with that row.
template <size_t N>
std::string NameRow(const std::vector<std::vector<std::string>>& rows, const int (&fields)[N],
                    int row, ItemRow* out) {
    std::set<std::string> seen;
    std::string elsewhere;
    for (int field : fields) {
        const std::string& name = rows[row][field];
        if (name.empty() || !seen.insert(name).second)
            continue;
        int first = FirstRow(rows, fields, name);
        if (first == row)
            out->names.push_back(name);
        else
            elsewhere += " " + name + " (row " + std::to_string(first + 1) + ")";
    }
    return elsewhere;
}

void SayTaken(const std::string& elsewhere, int line, ItemCheck* check) {
    if (!elsewhere.empty())
        Say(check, line, "also names taken by an earlier row:" + elsewhere);
}

void WarnCutWords(const Piece& piece, size_t words, int line, ItemCheck* check) {
    std::vector<std::string> found = Words(piece.text);
    for (size_t i = 0; i < found.size() && i < words; ++i)
        if (found[i].size() > kLongestWord)
            Warn(check, line, ItemWarning::kWordCut,
                 "word " + std::to_string(i + 1) +
                     " is longer than 31 characters: the catalogue "
                     "keeps " +
                     CQuoted(found[i].substr(0, kLongestWord)));
}

// The display name is copied into its field without an end where it is that long or longer, so
// the catalogue holds its first 32 characters and only they name the row.
void WarnCutDisplayName(const std::string& display, int line, ItemCheck* check) {
    if (display.size() >= kFieldSize)
        Warn(check, line, ItemWarning::kDisplayCut,
             "the display name fills its field of " + std::to_string(kFieldSize) +
                 " characters: a longer one is found only as its start, " + CQuoted(display));
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "(no name)" : text;
}

void ExplainVehicle(const Piece& piece, const Tables& tables, int line, ItemCheck* check) {
    ItemRow row;
    row.line = line;
    row.row = static_cast<int>(check->vehicles.size()) + 1;
    row.number = kFirstVehicleModel + row.row - 1;
    row.kind = sim::VehicleKindOf(row.number);
    std::string elsewhere = NameRow(tables.vehicles, kVehicleSearched, row.row - 1, &row);
    Say(check, line,
        "vehicle row " + std::to_string(row.row) + ", model " + std::to_string(row.number) +
            ", kind " + std::to_string(row.kind) + ": CREATE takes " + Joined(row.names));
    SayTaken(elsewhere, line, check);
    WarnCutWords(piece, 6, line, check);
    WarnCutDisplayName(tables.vehicles[row.row - 1][kDisplayField], line, check);
    if (row.kind == 0)
        Warn(check, line, ItemWarning::kNoVehicleKind,
             "the host builds no vehicle of model " + std::to_string(row.number) +
                 ": CREATE finds the name and creates nothing");
    check->vehicles.push_back(row);
}

void ExplainWeapon(const Piece& piece, const Tables& tables, int line, ItemCheck* check) {
    ItemRow row;
    row.line = line;
    row.row = static_cast<int>(check->weapons.size()) + 1;
    row.number = WeaponTypeOfLine(static_cast<size_t>(row.row - 1));
    std::string elsewhere = NameRow(tables.weapons, kWeaponSearched, row.row - 1, &row);
    Say(check, line,
        "weapon row " + std::to_string(row.row) + ", type " + std::to_string(row.number) +
            (row.number == 0 ? ": unarmed, WEAPON refuses " : ": WEAPON takes ") +
            Joined(row.names));
    SayTaken(elsewhere, line, check);
    WarnCutWords(piece, 3, line, check);
    check->weapons.push_back(row);
}

struct BuilderState {
    std::string section;   // "cars", "weap" or "" outside
    int dropped = 0;       // lines of this section dropped for want of a row
    bool sections = false; // a section opened, or a line looked like one
};

// A line that opens no section although a player likely meant it to.
void ExplainOutside(const std::string& word, int line, BuilderState* state, ItemCheck* check) {
    if (word.compare(0, 4, "cars") == 0 || word.compare(0, 4, "weap") == 0) {
        state->section = word.substr(0, 4);
        state->sections = true;
        Say(check, line, "section \"" + word + "\" opens (read as " + state->section + ")");
    } else if (Lower(word).compare(0, 3, "car") == 0 || Lower(word).compare(0, 4, "weap") == 0) {
        state->sections = true;
        Warn(check, line, ItemWarning::kUnknownSection,
             "section " + CQuoted(word) +
                 " is not read: the builder takes only a section whose "
                 "name starts with \"cars\" or \"weap\", in lower case");
    }
}

void ExplainPiece(const Piece& piece, const Tables& tables, int line, BuilderState* state,
                  ItemCheck* check) {
    std::vector<std::string> words = Words(piece.text);
    if (piece.filled == "vehicle")
        return ExplainVehicle(piece, tables, line, check);
    if (piece.filled == "weapon")
        return ExplainWeapon(piece, tables, line, check);
    if (words.empty() || words[0][0] == '#')
        return;
    if (state->section.empty())
        return ExplainOutside(words[0], line, state, check);
    if (words[0].compare(0, 3, "end") == 0) {
        Say(check, line, "section " + state->section + " closes");
        state->section.clear();
        state->dropped = 0;
    } else if (state->dropped++ == 0) {
        Warn(check, line, ItemWarning::kPastCapacity,
             "every " + std::string(state->section == "cars" ? "vehicle" : "weapon") +
                 " row is used: this line and every later one of the section is dropped");
    }
}

const char* WarningName(ItemWarning kind) {
    switch (kind) {
    case ItemWarning::kPastCapacity:
        return "past-capacity";
    case ItemWarning::kWordCut:
        return "word-cut";
    case ItemWarning::kUnknownSection:
        return "unknown-section";
    case ItemWarning::kNoVehicleKind:
        return "no-vehicle-kind";
    case ItemWarning::kDisplayCut:
        return "display-cut";
    case ItemWarning::kNotItemFile:
        return "not-item-file";
    }
    return "";
}

void WriteRows(JsonWriter* out, const char* key, const char* number,
               const std::vector<ItemRow>& rows) {
    out->Key(key);
    out->BeginArray();
    for (const ItemRow& row : rows) {
        out->BeginObject();
        out->Key("line");
        out->Int(row.line);
        out->Key("row");
        out->Int(row.row);
        out->Key(number);
        out->Int(row.number);
        if (std::strcmp(number, "model") == 0) {
            out->Key("kind");
            out->Int(row.kind);
        }
        out->Key("names");
        out->BeginArray();
        for (const std::string& name : row.names)
            out->String(name);
        out->EndArray();
        out->EndObject();
    }
    out->EndArray();
}

} // namespace

ItemCheck CheckItems(const std::string& file, const std::string& gameDir, const std::string& plugin,
                     int build, TableSource source) {
    ItemCheck check;
    std::string text;
    Tables tables;
    std::vector<Piece> pieces;
    if (!ReadWholeFile(file, &text, &check.error) ||
        !RunOnFile(file, gameDir, plugin, build, source, &tables, &pieces, &check.error))
        return check;
    BuilderState state;
    int line = 1;
    for (const Piece& piece : pieces) {
        ExplainPiece(piece, tables, line, &state, &check);
        line += !piece.text.empty() && piece.text.back() == '\n' ? 1 : 0;
    }
    if (!state.sections)
        Warn(&check, 0, ItemWarning::kNotItemFile,
             "no \"cars\" or \"weap\" section: this is not an item definition file, and CREATE "
             "and WEAPON would take no name from it");
    return check;
}

std::string FormatItemCheck(const ItemCheck& check, const std::string& file) {
    if (!check.error.empty())
        return "pqsim: " + check.error + "\n";
    std::string out = ShownPath(file) + ", as the plug-in's catalogue builder reads it:\n";
    for (const ItemNote& note : check.notes)
        out += (note.line == 0 ? std::string("the file") : "line " + std::to_string(note.line)) +
               (note.warning ? ": warning: " : ": ") + note.text + "\n";
    out += std::to_string(check.vehicles.size()) + " of 110 vehicle rows, " +
           std::to_string(check.weapons.size()) + " of 37 weapon rows, " +
           WarningCount(check.warnings);
    return out;
}

std::string ItemCheckJson(const ItemCheck& check, const std::string& file) {
    return CheckJson(file, check.error, [&check](JsonWriter* out) {
        WriteRows(out, "vehicles", "model", check.vehicles);
        WriteRows(out, "weapons", "type", check.weapons);
        out->Key("warnings");
        out->Int(check.warnings);
        WriteNotes(out, check.notes, WarningName);
    });
}

int ItemCheckStatus(const ItemCheck& check) {
    return CheckStatus(check.error, check.warnings);
}

CheckAnswer ItemCheckAnswer(const ItemCheck& check, const std::string& file) {
    return {FormatItemCheck(check, file), ItemCheckJson(check, file), ItemCheckStatus(check),
            !check.error.empty()};
}

} // namespace pqsim
