// The live session's keys: what a terminal sends, read one key at a time, as a host key code or as
// one of the session's own keys (F2 prompt, F3 call pane, F10 or Ctrl-C to end).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pqsim {

constexpr int32_t kEscapeKey = 1041; // the stand-in's code for Escape (see the key map)
constexpr int32_t kFirstPrintable = 32, kLastPrintable = 126; // keys that are characters

// What a key does in the live session.
enum class KeyAction {
    kHost,   // passed to the host with its key code (the console ignores the codes it does not use)
    kPrompt, // F2: opens pqsim's own prompt, which runs a step
    kTrace,  // F3: shows or hides the pane of the last line's host calls
    kQuit,   // F10 or Ctrl-C: ends the session
    kIgnore, // a sequence the session does not know: dropped, shown in the panel
};

// One key read from the front of the terminal's input.
struct TerminalKey {
    size_t length = 0; // bytes it took; 0 when the input is empty or the key is not complete
    KeyAction action = KeyAction::kIgnore;
    int32_t code = 0; // the host's key code, for kHost
};

// Reads one key. With final set, input that stops inside an escape sequence is taken as it is
// (a lone Escape); without, it waits for the rest (length 0).
TerminalKey ReadTerminalKey(const std::string& input, bool final);

// A key by its name where the session knows it ("F10", "Ctrl-C", "keypad 5"), else its sequence.
std::string KeyName(const std::string& sequence);
// A key sequence as bytes: "ESC [ 2 4 ~" as "ESC [24~", control bytes as ^X.
std::string SequenceName(const std::string& sequence);

} // namespace pqsim
