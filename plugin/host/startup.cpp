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
        const bool buildUnknown = CurrentHostBuild == 0;
        const HostAddress site = TranslateAddress(point.reference);
        // A site's translation may be the first to find the build, after every slot was bound
        // with build 1's address.
        if (buildUnknown && CurrentHostBuild != 0)
            RebindHostAddresses(HostBindingCount);
        // In an executable we do not know, build 1's sites are a guess: one that is no memory or
        // holds no CALL is left as it is.
        const SiteCertainty certainty =
            CurrentHostBuild != 0 ? SiteCertainty::Known : SiteCertainty::Guessed;
        if (RedirectCall(site, point.hook, &former, certainty))
            *point.savedTarget = former;
    }
}

[[maybe_unused]] const bool LoadedIntoHost = StartUp();
