// pqsim's live session: the terminal becomes the host's screen. Keys reach the host as its key
// codes, frames run about 30 a second on the host's clock, and a panel shows the host's state.
#pragma once

#include "sim.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pqsim {

constexpr int kLiveScreenWidth = 640; // host units across the terminal, whatever its width
constexpr int kPanelRows = 6;         // terminal rows below the host's screen

// One key read from the front of the terminal's input.
struct TerminalKey {
    size_t length = 0;  // bytes it took; 0 when the input is empty or the key is not complete
    int32_t code = 0;   // the host's key code, when known
    bool known = false; // false: a key outside the host's set (F10, Ctrl-C, Escape, ...)
};

// Reads one key. With final set, input that stops inside an escape sequence is taken as it is
// (a lone Escape); without, it waits for the rest (length 0).
TerminalKey ReadTerminalKey(const std::string& input, bool final);

// The host screen that a terminal of cols x rows stands for: kLiveScreenWidth units across, and
// down in proportion to the rows above the panel, a character cell being twice as tall as wide.
sim::ScreenSize HostScreenFor(int cols, int rows);

// Runs the live session on the terminal of standard input and output until a key outside the
// host's set, the end of input or a signal ends it, and puts the terminal back as it was. The
// host must be booted with the plug-in loaded. False with a reason when there is no terminal.
bool RunLiveSession(std::string* error);

} // namespace pqsim
