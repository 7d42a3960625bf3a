// What the console costs the host per frame, measured side by side in one run: closed, open (with
// the host's text routines doing nothing) and a bare pass-through; and heap use while open.
#include "sim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <new>
#include <string>

// ---- Heap use by the plug-in
// ----------------------------------------------------------------------

// Every allocation in the process passes here; those made from the plug-in's own code are counted.
extern "C" void* __libc_malloc(size_t);
namespace {
const void* PluginBase = nullptr;
long PluginAllocations = 0;

void CountIfFromPlugin(const void* caller) {
    Dl_info info;
    if (PluginBase != nullptr && dladdr(caller, &info) && info.dli_fbase == PluginBase)
        ++PluginAllocations;
}
} // namespace

extern "C" void* malloc(size_t size) {
    CountIfFromPlugin(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* operator new(size_t size) {
    CountIfFromPlugin(__builtin_return_address(0));
    if (void* memory = __libc_malloc(size))
        return memory;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    CountIfFromPlugin(__builtin_return_address(0));
    if (void* memory = __libc_malloc(size))
        return memory;
    throw std::bad_alloc();
}

namespace {

constexpr int Frames = 10000;
constexpr int CommandEvery = 10; // frames

// ---- Host stand-ins for the measurement
// ------------------------------------------------------------

// Text routines that do nothing: the console's own work is what is measured, not the drawing.
void DoNothing() {}

const uint32_t TextRoutines[] = {0x550110, 0x550140, 0x5500D0, 0x550020, 0x550230,
                                 0x54FFE0, 0x550170, 0x54FF20, 0x54FF30, 0x551040};

void WriteJump(uint32_t at, const void* to) {
    const uint32_t displacement = reinterpret_cast<uint32_t>(to) - (at + 5);
    sim::PokeByte(at, 0xE9);
    for (int b = 0; b < 4; ++b)
        sim::PokeByte(at + 1 + b, static_cast<uint8_t>(displacement >> (8 * b)));
}

void WriteCall(uint32_t at, const void* to) {
    WriteJump(at, to);
    sim::PokeByte(at, 0xE8);
}

uint32_t HostFrameTarget = 0;
int PassThroughHook() {
    return reinterpret_cast<int (*)()>(HostFrameTarget)();
}

// ---- Measurement
// -----------------------------------------------------------------------------------

void Boot() {
    std::string error;
    if (!sim::Boot(1, std::string(PQ_SOURCE_DIR) + "/sim/gamedir", &error) ||
        !sim::LoadPlugin(PQ_PLUGIN_PATH, &error)) {
        std::fprintf(stderr, "frame_bench: %s\n", error.c_str());
        std::exit(1);
    }
    for (uint32_t routine : TextRoutines)
        WriteJump(sim::Translate(1, routine), reinterpret_cast<const void*>(DoNothing));
    sim::PassFrame(); // the catalogue is read on the first frame, not measured
}

void Key(int32_t code) {
    sim::PassKey(code);
}

// Ten frames: "AREA GET" typed a key a frame, submitted (a value report and two history lines),
// and one quiet frame.
void CommandFrames() {
    for (const char* c = "AREA GET"; *c != '\0'; ++c) {
        Key(*c);
        sim::PassFrame();
    }
    Key(1039);
    sim::PassFrame();
    sim::PassFrame();
}

// Nanoseconds per frame over Frames frames, with or without a command every CommandEvery frames.
double TimeFrames(bool withCommands) {
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < Frames; frame += CommandEvery) {
        if (withCommands) {
            CommandFrames();
            continue;
        }
        for (int i = 0; i < CommandEvery; ++i)
            sim::PassFrame();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / Frames;
}

} // namespace

int main() {
    Boot();
    const double closed = TimeFrames(false);

    Key('`');
    sim::PassFrame();
    const double open = TimeFrames(false);

    Dl_info info;
    dladdr(sim::PluginSymbol("ConsoleFrameHook"), &info);
    PluginBase = info.dli_fbase;
    TimeFrames(true); // its time is mostly the stand-in's logging of host calls: not shown
    PluginBase = nullptr;

    HostFrameTarget = sim::HostSiteTarget(sim::kFrameSite);
    WriteCall(sim::SiteAddress(sim::kFrameSite), reinterpret_cast<const void*>(PassThroughHook));
    const double passThrough = TimeFrames(false);
    sim::UnloadPlugin();

    std::printf("frame hook, per frame, %d frames each (ratios to the pass-through hook):\n",
                Frames);
    std::printf("  pass-through hook only     %9.0f ns  1.00\n", passThrough);
    std::printf("  console closed             %9.0f ns  %.2f\n", closed, closed / passThrough);
    std::printf("  console open               %9.0f ns  %.2f\n", open, open / passThrough);
    std::printf("heap allocations by the plug-in over %d open frames with commands: %ld\n", Frames,
                PluginAllocations);
    return PluginAllocations == 0 ? 0 : 1;
}
