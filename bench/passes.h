// The situations the benchmarks measure, from a freshly booted host for a build: how the console
// is brought to its state, and the one pass (a frame, the game start, the load) that is measured.
// Shared by the Linux frame benchmark and the Windows driver that counts the shipped DLL.
#pragma once

#include "branch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// The host's text routines while measuring: doing nothing (only the console's own work counts),
// or the stand-in's own, which record every call.
enum class Drawing { Silent, StandIn };

enum class Pass { Frame, GameStart, Load };

struct Variant {
    const char* name;
    Drawing drawing;
    Pass pass;
    void (*prepare)(); // after boot and load: everything before the measured pass
};

// In the order the tables print them; the first is the pass-through hook.
const std::vector<Variant>& Variants();
const Variant& FindVariant(const std::string& name);

// The site routine the pass's CALL leads to, and the pass itself (a frame or the game start).
uint32_t PassRoutine(Pass pass);
void RunPass(Pass pass);

// The text routines of the drawing doing nothing, in the current build; whether a host routine
// is one of them.
void SilenceDrawing();
bool IsDrawingRoutine(const std::string& name);

// A 5-byte branch written into host code behind its protection.
void WriteBranch(sim::Branch kind, uint32_t at, const void* to);
// The frame site's CALL to a hook, or to the pass-through hook (the floor), which only calls the
// routine the host called there before the plug-in.
void PointFrameSiteAt(const void* hook);
void PointFrameSiteAtPassThrough();
// The preparation of the steady frames: game started, first frame passed.
void Started();

void Fail(const std::string& what); // prints it and ends the program with status 2

} // namespace bench
