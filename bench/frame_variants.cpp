// The measured situations: how each brings the console to its state, the pass-through hook, the
// silenced text routines, and the static initialisers run again for the load's count.
#include "frame_variants.h"

#include "branch.h"
#include "full_game_dir.h"
#include "instruction_counter.h"
#include "keys.h"
#include "sim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>

namespace bench {
namespace {

void Fail(const std::string& what) {
    std::fprintf(stderr, "frame_bench: %s\n", what.c_str());
    std::exit(2);
}

// ---- Host stand-ins for the measurement ----

void DoNothing() {}

// The host's text routines that the drawing calls.
const char* const kDrawingRoutines[] = {
    "ResetTextState1", "ResetTextState2", "ResetTextState3", "ResetTextState4",     "SetTextScale",
    "SetTextOptionA",  "SetTextColour",   "SetTextOptionB",  "SetTextSecondColour", "PrintTextAt",
};

void WriteBranch(sim::Branch kind, uint32_t at, const void* to) {
    const auto bytes = sim::EncodeBranch(kind, at, reinterpret_cast<uint32_t>(to));
    for (uint32_t i = 0; i < bytes.size(); ++i)
        sim::PokeByte(at + i, bytes[i]);
}

uint32_t hostFrameTarget = 0;
TracedPlugin traced;
uint32_t pluginFrameHook = 0;

// The floor: a hook that only calls the routine the host called before.
int PassThroughHook() {
    return reinterpret_cast<int (*)()>(hostFrameTarget)();
}

void PointFrameSiteAt(const void* hook) {
    WriteBranch(sim::Branch::kCall, sim::SiteAddress(sim::kFrameSite), hook);
}

// ---- Preparations ----

void Started() {
    sim::PassGameStart();
    sim::PassFrame(); // the first frame reads the catalogue
}

void PassThrough() {
    Started();
    hostFrameTarget = sim::HostSiteTarget(sim::kFrameSite);
    PointFrameSiteAt(reinterpret_cast<const void*>(PassThroughHook));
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

// ---- Whose code is whose ----

struct ImageSearch {
    uint32_t base; // the image whose executable segment is wanted (0: the program)
    Range found;
};

int FindCode(dl_phdr_info* info, size_t, void* data) {
    auto* search = static_cast<ImageSearch*>(data);
    if (info->dlpi_addr != search->base)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
            const uint32_t begin = info->dlpi_addr + segment.p_vaddr;
            search->found = {begin, begin + segment.p_memsz};
        }
    }
    return 1;
}

Range CodeOf(uint32_t base) {
    ImageSearch search{base, {0, 0}};
    dl_iterate_phdr(FindCode, &search);
    return search.found;
}

uint32_t ImageBase() {
    Dl_info info;
    if (!dladdr(sim::PluginSymbol("ConsoleFrameHook"), &info))
        Fail("plug-in not found");
    return reinterpret_cast<uint32_t>(info.dli_fbase);
}

CodeMap PluginAndHost() {
    return {CodeOf(ImageBase()), {{sim::kRangeBegin, sim::kRangeEnd}, CodeOf(0)}};
}

Stepping SteppingOf(Method method) {
    return method == Method::OwnOnly ? Stepping::OwnOnly : Stepping::Everything;
}

// ---- The load: the plug-in's static initialisers, run again on the host as it was at load ----

struct Initialisers {
    std::vector<uint32_t> routines; // DT_INIT, then DT_INIT_ARRAY, in the loader's order
    uint32_t base = 0;
};

int FindInitialisers(dl_phdr_info* info, size_t, void* data) {
    auto* found = static_cast<Initialisers*>(data);
    if (info->dlpi_addr != found->base)
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        auto* entry =
            reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
        uint32_t array = 0, arraySize = 0, init = 0;
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_INIT)
                init = entry->d_un.d_ptr;
            else if (entry->d_tag == DT_INIT_ARRAY)
                array = entry->d_un.d_ptr;
            else if (entry->d_tag == DT_INIT_ARRAYSZ)
                arraySize = entry->d_un.d_val;
        }
        // The loader adds the base to these itself; the entries of the array are relocated.
        if (init)
            found->routines.push_back(found->base + init);
        const auto* functions = reinterpret_cast<const uint32_t*>(found->base + array);
        for (uint32_t k = 0; array && k < arraySize / 4; ++k)
            found->routines.push_back(functions[k]);
    }
    return 1;
}

std::vector<uint32_t> PluginInitialisers() {
    Initialisers found;
    found.base = ImageBase();
    dl_iterate_phdr(FindInitialisers, &found);
    if (found.routines.empty())
        Fail("the plug-in has no initialisers");
    return found.routines;
}

// The host's three calls as before the load, and the build not yet detected, as at dlopen.
void BackToBeforeLoad() {
    for (sim::Site site : {sim::kFrameSite, sim::kKeySite, sim::kStartSite})
        WriteBranch(sim::Branch::kCall, sim::SiteAddress(site),
                    reinterpret_cast<const void*>(sim::HostSiteTarget(site)));
    auto* build = static_cast<int32_t*>(sim::PluginSymbol("CurrentHostBuild"));
    if (!build)
        Fail("the plug-in does not show CurrentHostBuild");
    *build = 0;
}

Count RunInitialisers(Method method, const CodeMap& code, std::vector<uint32_t>* trace,
                      size_t traceLimit) {
    const std::vector<uint32_t> routines = PluginInitialisers();
    BackToBeforeLoad();
    Count sum;
    for (uint32_t routine : routines) {
        auto run = [routine] { reinterpret_cast<void (*)()>(routine)(); };
        if (method == Method::CallsOnly) {
            run();
            continue;
        }
        const Count count = CountCalls(routine, code, SteppingOf(method), run, trace, traceLimit);
        sum.total += count.total;
        sum.own += count.own;
    }
    return sum;
}

// ---- The measured pass ----

uint32_t PassRoutine(Pass pass) {
    return sim::SiteTarget(pass == Pass::GameStart ? sim::kStartSite : sim::kFrameSite);
}

void RunPass(Pass pass) {
    if (pass == Pass::GameStart)
        sim::PassGameStart();
    else
        sim::PassFrame();
}

HostCalls Classify(const std::vector<sim::HostCall>& log) {
    HostCalls calls;
    for (const sim::HostCall& call : log) {
        const std::string& name = call.routine;
        if (std::find(std::begin(kDrawingRoutines), std::end(kDrawingRoutines), name) !=
            std::end(kDrawingRoutines))
            ++calls.text;
        else if (name == "ScanFormatted")
            ++calls.scans;
        else if (name == "ReadFileLine" || name == "ReadFileBlock")
            ++calls.reads;
        else
            ++calls.other;
    }
    return calls;
}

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

void SilenceDrawing() {
    for (const char* routine : kDrawingRoutines) {
        const uint32_t at = sim::AddressOf(sim::CurrentBuild(), routine);
        if (at == 0)
            Fail(std::string("the stand-in places no ") + routine);
        WriteBranch(sim::Branch::kJump, at, reinterpret_cast<const void*>(DoNothing));
    }
}

TracedPlugin LastTracedPlugin() {
    return traced;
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

Measurement Measure(const Variant& variant, int build, const std::string& gameDir, Method method,
                    std::vector<uint32_t>* trace, size_t traceLimit) {
    std::string error;
    if (!sim::Boot(build, gameDir, &error) || !sim::LoadPlugin(PQ_PLUGIN_PATH, &error))
        Fail(error);
    if (variant.drawing == Drawing::Silent && method != Method::CallsOnly)
        SilenceDrawing();
    variant.prepare();
    sim::ClearCallLog();

    Measurement result;
    const CodeMap code = PluginAndHost();
    if (trace)
        trace->clear();
    if (variant.pass == Pass::Load) {
        result.count = RunInitialisers(method, code, trace, traceLimit);
    } else if (method == Method::CallsOnly) {
        RunPass(variant.pass);
    } else {
        result.count = CountCalls(
            PassRoutine(variant.pass), code, SteppingOf(method), [&] { RunPass(variant.pass); },
            trace, traceLimit);
    }
    if (trace)
        traced = {ImageBase(), code.own};
    result.calls = Classify(sim::Calls());
    sim::UnloadPlugin();
    return result;
}

void BootForTiming(const std::string& gameDir) {
    std::string error;
    if (!sim::Boot(1, gameDir, &error) || !sim::LoadPlugin(PQ_PLUGIN_PATH, &error))
        Fail(error);
    SilenceDrawing();
    Started();
    pluginFrameHook = sim::SiteTarget(sim::kFrameSite);
    hostFrameTarget = sim::HostSiteTarget(sim::kFrameSite);
}

void EnterState(FrameState state) {
    if (state == FrameState::PassThrough) {
        PointFrameSiteAt(reinterpret_cast<const void*>(PassThroughHook));
        return;
    }
    PointFrameSiteAt(reinterpret_cast<const void*>(pluginFrameHook));
    const auto* open = static_cast<const uint8_t*>(sim::PluginSymbol("ConsoleOpen"));
    if (!open)
        Fail("the plug-in does not show ConsoleOpen");
    if ((*open != 0) != (state == FrameState::Open))
        sim::keys::KeyAndFrame(sim::keys::kBackQuote);
}

} // namespace bench
