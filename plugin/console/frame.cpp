// ConsoleFrameHook: sits in the host's per-frame drawing call and runs the console once a frame,
// then calls the routine the host called there before.
#include "commands/catalogue.h"
#include "console/console.h"

uintptr_t SavedFrameTarget;

namespace {
int CallHostFrame() {
    return reinterpret_cast<int (*)()>(SavedFrameTarget)();
}
} // namespace

int ConsoleFrameHook() {
    if (!CatalogueLoaded) {
        LoadCatalogue();
        CatalogueLoaded = 1;
    }
    ToggleConsole();
    UpdatePadLock();
    if (!ConsoleOpen)
        return CallHostFrame();
    RunKeyAction();
    AppendPendingChar();
    ShowCursor();
    DrawConsole();
    return CallHostFrame();
}
