// The situations the benchmark measures, from a freshly booted host for a build: the state the
// console is brought to, and the one pass (a frame, the game start, the load) that is measured.
#pragma once

#include "instruction_counter.h"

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

// Host calls made in the measured pass, from the call log.
struct HostCalls {
    int text = 0;  // the text routines of the drawing
    int scans = 0; // formatted scans
    int reads = 0; // file lines and blocks read
    int other = 0;
    int Total() const { return text + scans + reads + other; }
};

enum class Method {
    CallsOnly,  // not stepped, the stand-in's text routines: every host call is in the log
    Everything, // every instruction counted
    OwnOnly,    // the plug-in's own instructions counted, host routines run at full speed
};

struct Measurement {
    Count count; // zero with Method::CallsOnly
    HostCalls calls;
};

// Boots the host for the build on the game folder, loads the plug-in, prepares the variant and
// runs its pass by the method; the call log is always read (silenced text routines record
// nothing, hence Method::CallsOnly).
Measurement Measure(const Variant& variant, int build, const std::string& gameDir, Method method,
                    std::vector<uint32_t>* trace = nullptr, size_t traceLimit = 0);
// Where the plug-in lay in the last measurement with a trace: its load address and its code.
struct TracedPlugin {
    uint32_t base = 0;
    Range code{0, 0};
};
TracedPlugin LastTracedPlugin();

// Host state for the timing rounds: the plug-in loaded in build 1 with its text routines silent,
// game started, first frame passed. EnterState puts the frame site and the console in one of the
// steady states, with untimed frames where the console must toggle.
enum class FrameState { PassThrough, Closed, Open };
void BootForTiming(const std::string& gameDir);
void EnterState(FrameState state);

// The text routines of the drawing doing nothing, in the current build.
void SilenceDrawing();

} // namespace bench
