// pqsim's step language: the table of steps and `set` fields, the line parser, and the runners
// that drive the stand-in host through sim.h.
#include "steps.h"

#include "keys.h"
#include "report.h"
#include "screenshot.h"
#include "sim.h"
#include "text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pqsim {

using Words = std::vector<std::string>;

struct StepKind {
    const char* name;
    const char* usage;   // the step as written, with its arguments
    const char* meaning; // one line for pqsim --help
    // Checks the words after the step name (and the raw rest of the line) and fills the step.
    bool (*parse)(const Words& args, const std::string& rest, Step* step, std::string* error);
    void (*run)(const Step& step, const RunOptions& options);
};

enum class ValueKind { kFlag, kInt, kFloat };

// A field is either plain (`set FIELD VALUE`) or indexed by a whole number, a model or a table
// entry (`set FIELD INDEX VALUE`); exactly one of the two appliers is given.
struct SetField {
    const char* name;
    ValueKind kind;
    void (*apply)(double value);
    void (*applyAt)(int32_t index, double value) = nullptr;
};

namespace {

// One step's frame count at most: keeps a typo from running for hours.
constexpr int64_t kMaxFrames = 1000000;

// ---- Words and numbers -----------------------------------------------------------------------

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

Words SplitWords(const std::string& line) {
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

bool ParseInteger(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    if (word.empty() || IsBlank(word[0])) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || end != word.c_str() + word.size() || value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

// A number written 0x... in hex.
bool ParseHex(const std::string& word, int64_t low, int64_t high, int64_t* out) {
    if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X') ||
        word.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos ||
        word.size() > 10) {
        return false;
    }
    int64_t value = std::strtoll(word.c_str() + 2, nullptr, 16);
    if (value < low || value > high) {
        return false;
    }
    *out = value;
    return true;
}

bool ParseAddress(const std::string& word, int64_t* out) {
    return ParseHex(word, sim::kRangeBegin, sim::kRangeEnd - 1, out) ||
           ParseInteger(word, sim::kRangeBegin, sim::kRangeEnd - 1, out);
}

bool ParseReal(const std::string& word, double* out) {
    if (word.empty() || IsBlank(word[0])) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(value)) {
        return false;
    }
    *out = value;
    return true;
}

std::string BadNumber(const std::string& word, const char* what) {
    return "bad number '" + word + "' (" + what + ")";
}

// ---- Parsers -----------------------------------------------------------------------------------

bool ParseNothing(const Words& args, const std::string&, Step*, std::string* error) {
    if (!args.empty()) {
        *error = "takes no arguments";
        return false;
    }
    return true;
}

bool ParseFrameCount(const Words& args, const std::string&, Step* step, std::string* error) {
    if (args.size() > 1) {
        *error = "takes at most one number: frame [N]";
        return false;
    }
    int64_t count = 1;
    if (args.size() == 1 && !ParseInteger(args[0], 0, kMaxFrames, &count)) {
        *error = BadNumber(args[0], "a frame count from 0 to 1000000");
        return false;
    }
    step->numbers = {count};
    return true;
}

bool ParseOneInteger(const Words& args, int64_t low, int64_t high, const char* what, Step* step,
                     std::string* error) {
    if (args.size() != 1) {
        *error = std::string("takes one number: ") + what;
        return false;
    }
    int64_t value = 0;
    if (!ParseInteger(args[0], low, high, &value)) {
        *error = BadNumber(args[0], what);
        return false;
    }
    step->numbers = {value};
    return true;
}

bool ParseKeyCode(const Words& args, const std::string&, Step* step, std::string* error) {
    return ParseOneInteger(args, INT32_MIN, INT32_MAX, "a 32-bit key code", step, error);
}

bool ParseClock(const Words& args, const std::string&, Step* step, std::string* error) {
    return ParseOneInteger(args, 0, UINT32_MAX, "milliseconds from 0 to 4294967295", step, error);
}

bool ParseScreen(const Words& args, const std::string&, Step* step, std::string* error) {
    if (args.size() != 2) {
        *error = "takes two numbers: screen WIDTH HEIGHT";
        return false;
    }
    step->numbers.clear();
    for (const std::string& word : args) {
        int64_t value = 0;
        if (!ParseInteger(word, INT32_MIN, INT32_MAX, &value)) {
            *error = BadNumber(word, "a 32-bit screen size");
            return false;
        }
        step->numbers.push_back(value);
    }
    return true;
}

bool ParseText(const Words&, const std::string& rest, Step* step, std::string*) {
    step->text = rest;
    return true;
}

bool ParseFile(const Words& args, const std::string& rest, Step* step, std::string* error) {
    if (args.empty()) {
        *error = "takes a file name";
        return false;
    }
    // The name runs from its first to its last non-blank character, blanks inside kept.
    size_t first = rest.find_first_not_of(" \t"), last = rest.find_last_not_of(" \t");
    step->text = rest.substr(first, last - first + 1);
    return PictureNameFine(step->text, error);
}

bool ParseSet(const Words& args, const std::string&, Step* step, std::string* error);

// ---- Runners -----------------------------------------------------------------------------------

void RunFrame(const Step& step, const RunOptions&) {
    for (int64_t i = 0; i < step.numbers[0]; ++i) {
        sim::PassFrame();
    }
}

void RunKey(const Step& step, const RunOptions&) {
    sim::PassKey(static_cast<int32_t>(step.numbers[0]));
}
void RunStart(const Step&, const RunOptions&) {
    sim::PassGameStart();
}
void RunClock(const Step& step, const RunOptions&) {
    sim::SetClock(static_cast<uint32_t>(step.numbers[0]));
}

void RunScreen(const Step& step, const RunOptions&) {
    sim::SetScreen(static_cast<int>(step.numbers[0]), static_cast<int>(step.numbers[1]));
}

void RunType(const Step& step, const RunOptions&) {
    sim::keys::TypeText(step.text);
}

void RunEnter(const Step&, const RunOptions&) {
    sim::keys::KeyAndFrame(sim::keys::kEnter);
}
void RunToggle(const Step&, const RunOptions&) {
    sim::keys::KeyAndFrame(sim::keys::kBackQuote);
}
void RunUp(const Step&, const RunOptions&) {
    sim::keys::KeyAndFrame(sim::keys::kUp);
}
void RunDown(const Step&, const RunOptions&) {
    sim::keys::KeyAndFrame(sim::keys::kDown);
}
void RunBackspace(const Step&, const RunOptions&) {
    sim::keys::KeyAndFrame(sim::keys::kBackspace);
}

// An open console draws its lines every frame; no lines in the last frame means it is closed.
void RunSay(const Step& step, const RunOptions& options) {
    if (sim::LastFrameLines().empty()) {
        RunToggle(step, options);
    }
    RunType(step, options);
    RunEnter(step, options);
}

// A step that cannot do its work says so and the session goes on.
void Complain(const RunOptions& options, const char* step, const std::string& error) {
    if (options.messages != nullptr) {
        *options.messages += error;
    } else if (options.output != nullptr) {
        options.output->message(step + error);
    }
}

// Prints the console as drawn in the last frame, under the step's label.
void RunShow(const Step& step, const RunOptions& options) {
    if (!options.printShows) {
        return;
    }
    std::string label = step.text.empty() ? "screen" : step.text;
    if (options.output != nullptr) {
        options.output->text("-- " + label + " --\n" + ScreenReport());
    }
}

// A picture that cannot be made is reported and the session goes on, like a failed `show`.
void RunShot(const Step& step, const RunOptions& options) {
    std::string error;
    if (SaveScreenshot(step.text, &error)) {
        return;
    }
    Complain(options, "shot: ", error);
}

void RunSet(const Step& step, const RunOptions&) {
    if (step.field->applyAt != nullptr) {
        step.field->applyAt(static_cast<int32_t>(step.numbers[0]), step.value);
    } else {
        step.field->apply(step.value);
    }
}

bool ParsePoke(const Words& args, const std::string&, Step* step, std::string* error) {
    int64_t address = 0, value = 0;
    if (args.size() != 2) {
        *error = "takes an address and a byte: poke ADDRESS BYTE";
        return false;
    }
    if (!ParseAddress(args[0], &address)) {
        *error = BadNumber(args[0], "a host address from 0x400000 to 0xA1FFFF");
        return false;
    }
    if (!ParseInteger(args[1], 0, 255, &value) && !ParseHex(args[1], 0, 255, &value)) {
        *error = BadNumber(args[1], "a byte from 0 to 255");
        return false;
    }
    step->numbers = {address, value};
    return true;
}

void RunPoke(const Step& step, const RunOptions&) {
    sim::PokeByte(static_cast<uint32_t>(step.numbers[0]), static_cast<uint8_t>(step.numbers[1]));
}

// Out as a game process would end: the host's calls put back, the library unloaded; the host
// itself keeps everything else.
void RunUnload(const Step&, const RunOptions&) {
    sim::UnloadPlugin();
}

// The plug-in loaded again into the host as it now stands, its initialisers run afresh.
void RunLoad(const Step&, const RunOptions& options) {
    std::string error;
    if (sim::LoadPlugin(options.plugin, &error)) {
        return;
    }
    Complain(options, "load: ", error);
}

const StepKind kSteps[] = {
    {"frame", "frame [N]", "N host frames (default 1)", ParseFrameCount, RunFrame},
    {"key", "key CODE", "one key event with that host key code, no frame", ParseKeyCode, RunKey},
    {"start", "start", "the host's game-start call (saved places are read)", ParseNothing,
     RunStart},
    {"clock", "clock MS", "sets the host's millisecond clock", ParseClock, RunClock},
    {"type", "type TEXT", "each character as a key event, each followed by a frame", ParseText,
     RunType},
    {"enter", "enter", "the submit key, then a frame", ParseNothing, RunEnter},
    {"toggle", "toggle", "the back-quote key (console open/close), then a frame", ParseNothing,
     RunToggle},
    {"say", "say TEXT", "opens the console if closed, types TEXT and submits it", ParseText,
     RunSay},
    {"screen", "screen WIDTH HEIGHT", "sets the host's screen size", ParseScreen, RunScreen},
    {"set", "set FIELD VALUE", "changes the stand-in's state (fields below)", ParseSet, RunSet},
    {"up", "up", "recall the previous line, then a frame", ParseNothing, RunUp},
    {"down", "down", "recall the next line, then a frame", ParseNothing, RunDown},
    {"backspace", "backspace", "delete the last character, then a frame", ParseNothing,
     RunBackspace},
    {"show", "show [LABEL]", "prints the console as drawn in the last frame", ParseText, RunShow},
    {"shot", "shot FILE.png", "writes the last frame as a PNG picture", ParseFile, RunShot},
    {"poke", "poke ADDRESS BYTE", "writes one host byte", ParsePoke, RunPoke},
    {"unload", "unload", "puts the host's calls back and unloads the plug-in", ParseNothing,
     RunUnload},
    {"load", "load", "loads the plug-in again; its start-up runs afresh", ParseNothing, RunLoad},
};

// ---- `set` fields ------------------------------------------------------------------------------

void SetPlayerAxis(int axis, double value) {
    sim::Player player = sim::GetPlayer();
    float position[3] = {player.x, player.y, player.z};
    position[axis] = static_cast<float>(value);
    sim::SetPlayerPosition(position[0], position[1], position[2]);
}

// A field of the host's player or vehicle by the host's own name for it; a name the host does not
// know is a mistake in the table below, and stops the program rather than doing nothing.
void SetHostField(bool (*set)(const std::string&, double), const char* field, double value) {
    if (!set(field, value)) {
        std::fprintf(stderr, "pqsim: the host has no field '%s'\n", field);
        std::abort();
    }
}

// One field of the host's world, read, changed and written back.
template <typename T, T sim::World::*member> void SetWorldField(double value) {
    sim::World world = sim::GetWorld();
    world.*member = static_cast<T>(value);
    sim::SetWorld(world);
}

const SetField kFields[] = {
    {"player.present", ValueKind::kFlag, [](double v) { sim::SetPlayerPresent(v != 0); }},
    {"player.x", ValueKind::kFloat, [](double v) { SetPlayerAxis(0, v); }},
    {"player.y", ValueKind::kFloat, [](double v) { SetPlayerAxis(1, v); }},
    {"player.z", ValueKind::kFloat, [](double v) { SetPlayerAxis(2, v); }},
    {"player.health", ValueKind::kFloat,
     [](double v) { SetHostField(sim::SetPlayerField, "health", v); }},
    {"player.armour", ValueKind::kFloat,
     [](double v) { SetHostField(sim::SetPlayerField, "armour", v); }},
    {"player.mass", ValueKind::kFloat,
     [](double v) { SetHostField(sim::SetPlayerField, "mass", v); }},
    {"player.heading", ValueKind::kFloat,
     [](double v) { sim::SetPlayerHeading(static_cast<float>(v)); }},
    {"vehicle.present", ValueKind::kFlag, [](double v) { sim::SetVehiclePresent(v != 0); }},
    {"vehicle.x", ValueKind::kFloat, [](double v) { SetHostField(sim::SetVehicleField, "x", v); }},
    {"vehicle.y", ValueKind::kFloat, [](double v) { SetHostField(sim::SetVehicleField, "y", v); }},
    {"vehicle.z", ValueKind::kFloat, [](double v) { SetHostField(sim::SetVehicleField, "z", v); }},
    {"vehicle.health", ValueKind::kFloat,
     [](double v) { SetHostField(sim::SetVehicleField, "health", v); }},
    {"vehicle.mass", ValueKind::kFloat,
     [](double v) { SetHostField(sim::SetVehicleField, "mass", v); }},
    {"vehicle.lock", ValueKind::kInt,
     [](double v) { SetHostField(sim::SetVehicleField, "lock", v); }},
    {"vehicle.heading", ValueKind::kFloat,
     [](double v) { SetHostField(sim::SetVehicleField, "heading", v); }},
    {"world.hour", ValueKind::kInt, SetWorldField<int, &sim::World::hour>},
    {"world.minute", ValueKind::kInt, SetWorldField<int, &sim::World::minute>},
    {"world.timescale", ValueKind::kFloat, SetWorldField<float, &sim::World::timeScale>},
    {"world.weather", ValueKind::kInt, SetWorldField<int, &sim::World::forcedWeather>},
    {"world.area", ValueKind::kInt, SetWorldField<int32_t, &sim::World::area>},
    {"world.maxWanted", ValueKind::kInt, SetWorldField<int32_t, &sim::World::maxWanted>},
    {"world.missionFlag", ValueKind::kInt,
     [](double v) {
         sim::World world = sim::GetWorld();
         world.missionFlag = static_cast<uint8_t>(static_cast<int64_t>(v));
         sim::SetWorld(world);
     }},
    {"pad.word", ValueKind::kInt,
     [](double v) { sim::SetPadWord(static_cast<uint16_t>(static_cast<int64_t>(v))); }},
    {"player.wanted", ValueKind::kFlag, [](double v) { sim::SetWantedRecordPresent(v != 0); }},
    {"vehicle.model", ValueKind::kInt,
     [](double v) { SetHostField(sim::SetVehicleField, "model", v); }},
    {"handling.mass", ValueKind::kFloat, nullptr,
     [](int32_t model, double v) { sim::SetHandlingMass(model, static_cast<float>(v)); }},
    {"new.byte50", ValueKind::kInt,
     [](double v) {
         sim::SetNewVehicleBytes(static_cast<uint8_t>(static_cast<int64_t>(v)),
                                 sim::GetNewVehicleBytes().byte1FB);
     }},
    {"new.byte1FB", ValueKind::kInt,
     [](double v) {
         sim::SetNewVehicleBytes(sim::GetNewVehicleBytes().byte50,
                                 static_cast<uint8_t>(static_cast<int64_t>(v)));
     }},
    {"weapon.model", ValueKind::kInt, nullptr,
     [](int32_t type, double v) { sim::SetWeaponModel(type, static_cast<int32_t>(v)); }},
    {"mission.offset", ValueKind::kInt, nullptr,
     [](int32_t mission, double v) { sim::SetMissionOffset(mission, static_cast<int32_t>(v)); }},
    {"protect.refuse", ValueKind::kFlag, [](double v) { sim::RefuseProtect(v != 0); }},
    {"ground.below", ValueKind::kFloat,
     [](double v) { sim::SetGroundBelowOffset(static_cast<float>(v)); }},
    {"alloc.fail", ValueKind::kFlag, [](double v) { sim::FailAllocations(v != 0); }},
    {"vehicle.handling", ValueKind::kFlag,
     [](double v) { SetHostField(sim::SetVehicleField, "handling", v); }},
    {"null.GetInputPad", ValueKind::kFlag,
     [](double v) { sim::ReturnNullFrom("GetInputPad", v != 0); }},
    {"null.GetWeaponInfo", ValueKind::kFlag,
     [](double v) { sim::ReturnNullFrom("GetWeaponInfo", v != 0); }},
    {"null.StartScript", ValueKind::kFlag,
     [](double v) { sim::ReturnNullFrom("StartScript", v != 0); }},
};

const SetField* FindField(const std::string& name) {
    for (const SetField& field : kFields) {
        if (name == field.name) {
            return &field;
        }
    }
    return nullptr;
}

bool ParseFieldValue(const SetField& field, const std::string& word, double* value) {
    int64_t whole = 0;
    switch (field.kind) {
    case ValueKind::kFlag:
        if (!ParseInteger(word, 0, 1, &whole)) {
            return false;
        }
        *value = static_cast<double>(whole);
        return true;
    case ValueKind::kInt:
        if (!ParseInteger(word, INT32_MIN, INT32_MAX, &whole) &&
            !ParseHex(word, 0, UINT32_MAX, &whole)) {
            return false;
        }
        *value = static_cast<double>(whole);
        return true;
    case ValueKind::kFloat:
        return ParseReal(word, value);
    }
    return false;
}

const char* ValueKindText(ValueKind kind) {
    switch (kind) {
    case ValueKind::kFlag:
        return "0 or 1";
    case ValueKind::kInt:
        return "a 32-bit whole number, or 0x and hex digits";
    case ValueKind::kFloat:
        return "a decimal number";
    }
    return "";
}

bool ParseSet(const Words& args, const std::string&, Step* step, std::string* error) {
    const SetField* field = args.empty() ? nullptr : FindField(args[0]);
    if (field == nullptr) {
        *error = args.empty() ? "takes a field and a value: set FIELD VALUE"
                              : "unknown field '" + args[0] + "'";
        return false;
    }
    const bool indexed = field->applyAt != nullptr;
    if (args.size() != (indexed ? 3u : 2u)) {
        *error = indexed ? "takes a field, an index and a value: set " + args[0] + " INDEX VALUE"
                         : "takes a field and a value: set FIELD VALUE";
        return false;
    }
    int64_t index = 0;
    if (indexed && !ParseInteger(args[1], INT32_MIN, INT32_MAX, &index)) {
        *error = BadNumber(args[1], "a 32-bit whole number");
        return false;
    }
    step->numbers = {index};
    if (!ParseFieldValue(*field, args.back(), &step->value)) {
        *error = BadNumber(args.back(), ValueKindText(field->kind));
        return false;
    }
    step->field = field;
    return true;
}

const StepKind* FindStep(const std::string& name) {
    for (const StepKind& kind : kSteps) {
        if (name == kind.name) {
            return &kind;
        }
    }
    return nullptr;
}

// The text after the step name and one blank: what `type` and `say` type, blanks kept.
std::string RestAfterName(const std::string& line, size_t nameEnd) {
    if (nameEnd >= line.size()) {
        return "";
    }
    return line.substr(nameEnd + 1);
}

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

} // namespace

LineResult ParseLine(const std::string& rawLine, Step* step, std::string* error) {
    std::string line = WithoutLineEnd(rawLine);
    size_t nameStart = 0;
    while (nameStart < line.size() && IsBlank(line[nameStart])) {
        ++nameStart;
    }
    if (nameStart == line.size() || line[nameStart] == '#') {
        return LineResult::kNothing;
    }
    size_t nameEnd = nameStart;
    while (nameEnd < line.size() && !IsBlank(line[nameEnd])) {
        ++nameEnd;
    }
    std::string name = line.substr(nameStart, nameEnd - nameStart);
    const StepKind* kind = FindStep(name);
    if (kind == nullptr) {
        *error = "unknown step '" + CEscaped(name) + "'";
        return LineResult::kError;
    }
    *step = Step();
    step->kind = kind;
    Words args = SplitWords(line.substr(nameEnd));
    if (!kind->parse(args, RestAfterName(line, nameEnd), step, error)) {
        *error = name + ": " + *error;
        return LineResult::kError;
    }
    return LineResult::kStep;
}

bool ParseSteps(const std::string& text, const std::string& where, std::vector<Step>* steps,
                std::string* error) {
    std::vector<std::string> problems;
    size_t start = WithoutByteOrderMark(text);
    for (int number = 1; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        Step step;
        std::string problem;
        LineResult result = ParseLine(text.substr(start, end - start), &step, &problem);
        if (result == LineResult::kError) {
            problems.push_back(where + " " + std::to_string(number) + ": " + problem);
        } else if (result == LineResult::kStep) {
            steps->push_back(step);
        }
        start = end + 1;
    }
    *error = JoinLines(problems);
    return problems.empty();
}

bool PictureNameFine(const std::string& name, std::string* error) {
    std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : "";
    for (char& c : end) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (end != ".png" || name.size() == 4) {
        *error = "the picture's name must end in .png, not '" + CEscaped(name) + "'";
        return false;
    }
    return true;
}

void RunStep(const Step& step, const RunOptions& options) {
    if (step.kind != nullptr) {
        step.kind->run(step, options);
    }
}

std::string StepName(const Step& step) {
    return step.kind != nullptr ? step.kind->name : "";
}

std::vector<std::string> StepNames() {
    std::vector<std::string> names;
    for (const StepKind& kind : kSteps) {
        names.push_back(kind.name);
    }
    return names;
}

std::vector<StepHelp> StepHelps() {
    std::vector<StepHelp> helps;
    for (const StepKind& kind : kSteps) {
        helps.push_back({kind.usage, kind.meaning});
    }
    return helps;
}

std::vector<std::string> SetFieldHelps() {
    std::vector<std::string> helps;
    for (const SetField& field : kFields) {
        helps.push_back(std::string(field.name) + " (" + ValueKindText(field.kind) + ")");
    }
    return helps;
}

std::vector<std::string> SetFieldNames() {
    std::vector<std::string> names;
    for (const SetField& field : kFields) {
        names.push_back(field.name);
    }
    return names;
}

} // namespace pqsim
