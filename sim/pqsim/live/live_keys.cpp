// The live session's keys: the terminal's byte sequences, read one key at a time, as host key
// codes or as the session's own keys, and a sequence named for the panel.
#include "pqsim/live/live_keys.h"

#include "keys.h"
#include "pqsim/core/text.h"

#include <cstring>

namespace pqsim {
namespace {

constexpr char kEscape = '\x1b';

// What the terminal sends for keys that are not printable characters. Cursor keys come in both
// the normal (ESC [) and the application (ESC O) form; the keypad sends its own codes in
// application keypad mode, which the session turns on. Keys the console does not use still reach
// the host, with codes of the stand-in's own choosing, as the game would get them.
struct KeySequence {
    const char* bytes;
    KeyAction action;
    int32_t code;
    const char* name; // as a person calls the key ("F10", "Ctrl-C")
};
using namespace sim::keys;
const KeySequence kKeyMap[] = {
    {"\r", KeyAction::kHost, kEnter, "Enter"},
    {"\n", KeyAction::kHost, kEnter, "Enter"}, // as some terminals send it
    {"\x7f", KeyAction::kHost, kBackspace, "Backspace"},
    {"\b", KeyAction::kHost, kBackspace, "Backspace"}, // as some terminals send it
    {"\x1b[A", KeyAction::kHost, kUp, "Up"},
    {"\x1bOA", KeyAction::kHost, kUp, "Up"}, // application cursor keys
    {"\x1b[B", KeyAction::kHost, kDown, "Down"},
    {"\x1bOB", KeyAction::kHost, kDown, "Down"}, // application cursor keys
    {"\x1bOo", KeyAction::kHost, kKeypadSlash, "keypad /"},
    {"\x1bOj", KeyAction::kHost, kKeypadStar, "keypad *"},
    {"\x1bOk", KeyAction::kHost, kKeypadPlus, "keypad +"},
    {"\x1bOm", KeyAction::kHost, kKeypadMinus, "keypad -"},
    {"\x1bOn", KeyAction::kHost, kKeypadPoint, "keypad ."},
    {"\x1bOq", KeyAction::kHost, kKeypad1, "keypad 1"},
    {"\x1bOr", KeyAction::kHost, kKeypad2, "keypad 2"},
    {"\x1bOs", KeyAction::kHost, kKeypad3, "keypad 3"},
    {"\x1bOt", KeyAction::kHost, kKeypad4, "keypad 4"},
    {"\x1bOu", KeyAction::kHost, kKeypad5, "keypad 5"},
    {"\x1bOv", KeyAction::kHost, kKeypad6, "keypad 6"},
    {"\x1bOw", KeyAction::kHost, kKeypad7, "keypad 7"},
    {"\x1bOx", KeyAction::kHost, kKeypad8, "keypad 8"},
    {"\x1bOy", KeyAction::kHost, kKeypad9, "keypad 9"},
    {"\x1bOp", KeyAction::kHost, kKeypad0, "keypad 0"},
    {"\x1bOM", KeyAction::kHost, kKeypadEnter, "keypad Enter"},
    // Keys the console ignores: the host still gets them.
    {"\x1b[D", KeyAction::kHost, 1021, "Left"},
    {"\x1bOD", KeyAction::kHost, 1021, "Left"}, // application cursor keys
    {"\x1b[C", KeyAction::kHost, 1022, "Right"},
    {"\x1bOC", KeyAction::kHost, 1022, "Right"}, // application cursor keys
    {"\t", KeyAction::kHost, 1040, "Tab"},
    {"\x1b", KeyAction::kHost, kEscapeKey, "Escape"},
    {"\x1b[H", KeyAction::kHost, 1043, "Home"},
    {"\x1bOH", KeyAction::kHost, 1043, "Home"},  // application cursor keys
    {"\x1b[1~", KeyAction::kHost, 1043, "Home"}, // as some terminals send it
    {"\x1b[F", KeyAction::kHost, 1044, "End"},
    {"\x1bOF", KeyAction::kHost, 1044, "End"},  // application cursor keys
    {"\x1b[4~", KeyAction::kHost, 1044, "End"}, // as some terminals send it
    {"\x1b[2~", KeyAction::kHost, 1046, "Insert"},
    {"\x1b[3~", KeyAction::kHost, 1047, "Delete"},
    {"\x1b[5~", KeyAction::kHost, 1048, "Page Up"},
    {"\x1b[6~", KeyAction::kHost, 1049, "Page Down"},
    {"\x1bOP", KeyAction::kHost, 1001, "F1"},
    {"\x1bOS", KeyAction::kHost, 1004, "F4"},
    {"\x1b[15~", KeyAction::kHost, 1005, "F5"},
    {"\x1b[17~", KeyAction::kHost, 1006, "F6"},
    {"\x1b[18~", KeyAction::kHost, 1007, "F7"},
    {"\x1b[19~", KeyAction::kHost, 1008, "F8"},
    {"\x1b[20~", KeyAction::kHost, 1009, "F9"},
    {"\x1b[23~", KeyAction::kHost, 1011, "F11"},
    {"\x1b[24~", KeyAction::kHost, 1012, "F12"},
    // The session's own keys.
    {"\x1bOQ", KeyAction::kPrompt, 0, "F2"},
    {"\x1b[12~", KeyAction::kPrompt, 0, "F2"}, // as some terminals send it
    {"\x1bOR", KeyAction::kTrace, 0, "F3"},
    {"\x1b[13~", KeyAction::kTrace, 0, "F3"}, // as some terminals send it
    {"\x1b[21~", KeyAction::kQuit, 0, "F10"},
    {"\x03", KeyAction::kQuit, 0, "Ctrl-C"},
};

// The length of the escape sequence at the front of input (ESC [ ... final byte, ESC O x, or
// ESC and one more byte), or 0 when input ends before it does.
size_t EscapeLength(const std::string& input) {
    if (input.size() < 2) {
        return 0;
    }
    if (input[1] == '[') {
        for (size_t i = 2; i < input.size(); ++i) {
            if (input[i] >= 0x40 && input[i] <= 0x7E) {
                return i + 1;
            }
        }
        return 0;
    }
    if (input[1] == 'O') {
        return input.size() >= 3 ? 3 : 0;
    }
    if (input[1] == kEscape) {
        return 1; // Escape, and then another key's sequence
    }
    return 2; // Alt with a key
}

TerminalKey Lookup(const std::string& sequence) {
    TerminalKey key;
    key.length = sequence.size();
    for (const KeySequence& entry : kKeyMap) {
        if (sequence == entry.bytes) {
            key.action = entry.action;
            key.code = entry.code;
        }
    }
    unsigned char first = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1 && first >= kFirstPrintable && first <= kLastPrintable) {
        key.action = KeyAction::kHost;
        key.code = first;
    }
    return key;
}

} // namespace

std::string KeyName(const std::string& sequence) {
    for (const KeySequence& entry : kKeyMap) {
        if (sequence == entry.bytes) {
            return entry.name;
        }
    }
    return SequenceName(sequence);
}

std::string SequenceName(const std::string& sequence) {
    std::string name;
    for (unsigned char c : sequence) {
        if (c == kEscape) {
            name += name.empty() ? "ESC" : " ESC";
        } else if (c < 32 || c == 127) {
            name += "^" + std::string(1, static_cast<char>(c ^ 0x40));
        } else if (c > 127) {
            name += "\\x" + HexDigits(c, 2);
        } else {
            name += static_cast<char>(c);
        }
    }
    return name;
}

TerminalKey ReadTerminalKey(const std::string& input, bool final) {
    if (input.empty()) {
        return {};
    }
    if (input[0] != kEscape) {
        return Lookup(input.substr(0, 1));
    }
    size_t length = EscapeLength(input);
    if (length == 0) {
        if (!final) {
            return {};
        }
        length = input.size(); // a lone Escape, or a sequence cut short
    }
    return Lookup(input.substr(0, length));
}

} // namespace pqsim
