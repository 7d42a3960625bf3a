// The measured situations: how each brings the console to its state, the pass-through hook and
// the silenced text routines. Only the stand-in's interface, so that it builds for both hosts.
#include "bench/passes.h"

#include "bench/full_game_dir.h"
#include "keys.h"
#include "sim.h"

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

void DoNothing() {}

// The host's text routines that the drawing calls.
const char* const kDrawingRoutines[] = {
    "ResetTextState1", "ResetTextState2", "ResetTextState3", "ResetTextState4",     "SetTextScale",
    "SetTextOptionA",  "SetTextColour",   "SetTextOptionB",  "SetTextSecondColour", "PrintTextAt",
};

uint32_t hostFrameTarget = 0;

// The floor: a hook that only calls the routine the host called before.
int PassThroughHook() {
    return reinterpret_cast<int (*)()>(hostFrameTarget)();
}

// ---- Preparations ----

void PassThrough() {
    Started();
    PointFrameSiteAtPassThrough();
}

void Open() {
    Started();
    sim::keys::KeyAndFrame(sim::keys::kBackQuote);
    sim::PassFrame();
}

// The line typed a key a frame, then the submit key: the measured frame runs the command.
void Typed(const std::string& line) {
    Open();
    sim::keys::TypeText(line);
    sim::PassKey(sim::keys::kEnter);
}

void HealthCommand() {
    Typed("PLAYER HEALTH GET");
}
void TeleportCommand() {
    Typed("TP " + FullGameDir::LastPlace());
}
void BeforeFirstFrame() {
    sim::PassGameStart();
}
void Nothing() {}

const std::vector<Variant> kVariants = {
    {"pass-through hook", Drawing::Silent, Pass::Frame, PassThrough},
    {"closed", Drawing::Silent, Pass::Frame, Started},
    {"open", Drawing::Silent, Pass::Frame, Open},
    {"open, stand-in's text routines", Drawing::StandIn, Pass::Frame, Open},
    {"PLAYER HEALTH GET submitted", Drawing::Silent, Pass::Frame, HealthCommand},
    {"TP to the 64th place submitted", Drawing::Silent, Pass::Frame, TeleportCommand},
    {"first frame, full item file", Drawing::Silent, Pass::Frame, BeforeFirstFrame},
    {"game start, 64 saved places", Drawing::Silent, Pass::GameStart, Nothing},
    {"load (static initialisers)", Drawing::Silent, Pass::Load, Nothing},
};

} // namespace

void Fail(const std::string& what) {
    std::fprintf(stderr, "benchmark: %s\n", what.c_str());
    std::exit(2);
}

void WriteBranch(sim::Branch kind, uint32_t at, const void* to) {
    const auto bytes = sim::EncodeBranch(kind, at, reinterpret_cast<uint32_t>(to));
    for (uint32_t i = 0; i < bytes.size(); ++i)
        sim::PokeByte(at + i, bytes[i]);
}

void PointFrameSiteAt(const void* hook) {
    WriteBranch(sim::Branch::kCall, sim::SiteAddress(sim::kFrameSite), hook);
}

void PointFrameSiteAtPassThrough() {
    hostFrameTarget = sim::HostSiteTarget(sim::kFrameSite);
    PointFrameSiteAt(reinterpret_cast<const void*>(PassThroughHook));
}

void Started() {
    sim::PassGameStart();
    sim::PassFrame(); // the first frame reads the catalogue
}

uint32_t PassRoutine(Pass pass) {
    return sim::SiteTarget(pass == Pass::GameStart ? sim::kStartSite : sim::kFrameSite);
}

void RunPass(Pass pass) {
    if (pass == Pass::GameStart)
        sim::PassGameStart();
    else
        sim::PassFrame();
}

void SilenceDrawing() {
    for (const char* routine : kDrawingRoutines) {
        const uint32_t at = sim::AddressOf(sim::CurrentBuild(), routine);
        if (at == 0)
            Fail(std::string("the stand-in places no ") + routine);
        WriteBranch(sim::Branch::kJump, at, reinterpret_cast<const void*>(DoNothing));
    }
}

const std::vector<Variant>& Variants() {
    return kVariants;
}

const Variant& FindVariant(const std::string& name) {
    for (const Variant& variant : kVariants) {
        if (name == variant.name)
            return variant;
    }
    Fail("no variant \"" + name + "\"");
    return kVariants.front();
}

bool IsDrawingRoutine(const std::string& name) {
    for (const char* routine : kDrawingRoutines) {
        if (name == routine)
            return true;
    }
    return false;
}

} // namespace bench
