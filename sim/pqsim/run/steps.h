// pqsim's step language: parses session steps ("frame 3", "say TIME GET", ...) and runs them
// against the stand-in host. Parsing touches no host state, so a bad script fails before it runs.
#pragma once

#include "pqsim/core/output.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pqsim {

struct StepKind;
struct SetField;

// One parsed step. Numbers are checked and converted when parsing; the text is the rest of the line
// for `type` and `say`.
struct Step {
    const StepKind* kind = nullptr;
    const SetField* field = nullptr; // `set` only
    std::vector<int64_t> numbers;    // counts, key codes, clock, screen size
    double value = 0;                // `set` only
    std::string text;                // `type` and `say` only
};

enum class LineResult { kStep, kNothing, kError };

// Parses one line. Blank lines and lines whose first non-blank character is '#' give kNothing.
// On kError, *error says what is wrong (without a line number).
LineResult ParseLine(const std::string& line, Step* step, std::string* error);

// Parses a whole script, one step per line; a UTF-8 byte-order mark at its start is skipped. On
// failure returns false with *error holding one line per bad line, "<where> N: ..." where N is
// the 1-based line number, e.g. "line 4: unknown step 'jump'", joined by newlines.
bool ParseSteps(const std::string& text, const std::string& where, std::vector<Step>* steps,
                std::string* error);

// A picture's file name must end in ".png" (any capitals); false with a reason if not.
bool PictureNameFine(const std::string& name, std::string* error);

struct RunOptions {
    bool printShows = true;          // `show` writes the screen to the output; off for --json
    std::string* messages = nullptr; // where a step's complaints go instead of the output
    const Output* output = nullptr;  // where shows and complaints go; nowhere when null
    std::string plugin;              // the library that `load` loads
};

// The step's name as written ("clock").
std::string StepName(const Step& step);

// Runs one step against the stand-in host (which must be booted, with the plug-in loaded).
void RunStep(const Step& step, const RunOptions& options = RunOptions());

// The names of all steps and all `set` fields, in table order (for help texts and tests).
std::vector<std::string> StepNames();
std::vector<std::string> SetFieldNames();

// For pqsim --help: each step as written with one line of meaning, each field with its values.
struct StepHelp {
    std::string usage, meaning;
};
std::vector<StepHelp> StepHelps();
std::vector<std::string> SetFieldHelps(); // "player.x (a decimal number)"

} // namespace pqsim
