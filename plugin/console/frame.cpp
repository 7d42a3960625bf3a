// ConsoleFrameHook: sits in the host's per-frame drawing call and runs the console once a frame,
// then calls the routine the host called there before.
#include "commands/catalogue.h"
#include "console/console.h"

uintptr_t SavedFrameTarget;

namespace {
int CallHostFrame() {
    return reinterpret_cast<int (*)()>(SavedFrameTarget)();
}

// What the toggle and pad-lock steps check first, tested here so that a closed console with no
// key waiting costs the host a few loads and compares, not two calls.
bool TogglePending() {
    return __atomic_load_n(&PendingChar, __ATOMIC_RELAXED) == BackQuote;
}
bool PadLockOutOfStep() {
    return ConsoleOpen != PadLockTaken; // both 0 or 1; where not, the step itself decides
}
} // namespace

int ConsoleFrameHook() {
    if (!CatalogueLoaded) {
        LoadCatalogue();
        CatalogueLoaded = 1;
    }
    if (TogglePending())
        ToggleConsole();
    if (PadLockOutOfStep())
        UpdatePadLock();
    if (!ConsoleOpen)
        return CallHostFrame();
    RunKeyAction();
    AppendPendingChar();
    ShowCursor();
    DrawConsole();
    return CallHostFrame();
}
