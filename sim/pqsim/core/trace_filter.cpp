// Which host calls a trace shows. The drawing calls are the text state the console sets before
// each line and the line itself; an open console makes about a dozen of them per line per frame.
#include "pqsim/core/trace_filter.h"

namespace pqsim {
namespace {

const char* const kDrawingRoutines[] = {"PrintTextAt",         "SetTextScale",    "SetTextColour",
                                        "SetTextSecondColour", "SetTextOptionA",  "SetTextOptionB",
                                        "ResetTextState1",     "ResetTextState2", "ResetTextState3",
                                        "ResetTextState4"};

} // namespace

bool ParseTraceFilter(const std::string& name, TraceFilter* filter) {
    if (name == "all") {
        *filter = TraceFilter::kAll;
    } else if (name == "no-drawing") {
        *filter = TraceFilter::kNoDrawing;
    } else {
        return false;
    }
    return true;
}

bool IsDrawingCall(const std::string& entry) {
    return IsDrawingRoutine(entry.substr(0, entry.find('(')));
}

bool IsDrawingRoutine(const std::string& routine) {
    for (const char* drawing : kDrawingRoutines) {
        if (routine == drawing) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> Filtered(const std::vector<std::string>& calls, TraceFilter filter) {
    std::vector<std::string> kept;
    for (const std::string& call : calls) {
        if (filter == TraceFilter::kAll || !IsDrawingCall(call)) {
            kept.push_back(call);
        }
    }
    return kept;
}

} // namespace pqsim
