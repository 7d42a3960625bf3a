// The live session's status panel and call pane: the host's state in a few terminal rows, the
// outcome of the last submitted line, and pqsim's prompt.
#pragma once

#include "pqsim/core/trace_filter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pqsim {

// What the panel shows beyond the host's own state.
struct PanelState {
    std::string gameDir;
    uint32_t clock = 0;
    uint32_t timedShownAt = 0; // host clock when the newest timed text appeared
    std::string lastLine;      // the last line submitted at the console, "" before the first
    std::string lastOutcome;   // what the host saw of it
    bool prompting = false;    // pqsim's prompt is open
    std::string prompt;        // what is typed at it
    std::string promptNote;    // the outcome of the last step run at it
    std::string ignoredKey;    // the last key sequence the session did not know
    std::vector<std::string> lineCalls; // the host calls of the frame that ran the last line
    TraceFilter traceFilter{};          // what the call pane shows
};

// The panel's rows (as many as kPanelRows), not yet cut to the terminal's width, which is
// `columns`: the `line` row is shortened in its middle so that the end of its reason stays in view.
std::vector<std::string> PanelRows(const PanelState& state, int columns);

// The call pane: a title and the calls of the last line, at most rows lines.
std::vector<std::string> CallPaneRows(const PanelState& state, int rows);

// Bytes outside printable ASCII as '?', for the terminal.
std::string TerminalText(const std::string& text);

} // namespace pqsim
