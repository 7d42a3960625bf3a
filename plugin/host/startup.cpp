// Start-up: the library's only static initialiser binds the host addresses and then redirects the
// host's three calls to the plug-in, in one explicit sequence.
#include "host/startup.h"

#include "commands/saved_locations.h"
#include "console/console.h"
#include "host/bindings.h"
#include "host/platform.h"
#include "host/translate.h"

namespace {

struct InterceptionPoint {
    HostAddress reference;  // the host's CALL instruction
    const void* hook;       // where it calls from now on
    uintptr_t* savedTarget; // where it called before; the hook ends by calling it
};

const InterceptionPoint InterceptionPoints[] = {
    {RefFrameCallSite, reinterpret_cast<const void*>(ConsoleFrameHook), &SavedFrameTarget},
    {RefKeyCallSite, reinterpret_cast<const void*>(KeyCaptureHook), &SavedKeyTarget},
    {RefStartCallSite, reinterpret_cast<const void*>(GameStartHook), &SavedStartTarget},
};

bool StartUp() {
    BindHostAddresses();
    InstallHooks();
    return true;
}

} // namespace

void InstallHooks() {
    ResetConsoleState();
    for (const InterceptionPoint& point : InterceptionPoints) {
        HostAddress former = 0;
        // A site without a CALL (an executable we do not know) is left as it is.
        if (RedirectCall(TranslateAddress(point.reference), point.hook, &former))
            *point.savedTarget = former;
    }
}

[[maybe_unused]] const bool LoadedIntoHost = StartUp();
