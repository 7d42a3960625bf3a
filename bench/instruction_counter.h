// Exact instruction counts by single-stepping: with the x86 trap flag set the processor (or the
// emulator) traps after every instruction, and a signal handler counts the traps of one call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Range {
    uint32_t begin, end; // [begin, end)
    bool Contains(uint32_t address) const { return address - begin < end - begin; }
};

// Whose code an instruction is: the plug-in's own (its image, and the shared libraries it calls),
// or the host's (the host range and the stand-in program, and the libraries they call).
struct CodeMap {
    Range own;
    Range host[2];
};

enum class Stepping {
    Everything, // every instruction is stepped and counted
    OwnOnly,    // calls from own code into host code run at full speed, uncounted
};

struct Count {
    uint64_t total = 0; // every instruction (only with Stepping::Everything)
    uint64_t own = 0;   // the plug-in's share
};

// Runs action with the trap flag set and counts the instructions of every call it makes to
// routine: the CALL that enters it, everything run until it returns and its RET. Zero when
// action never enters routine. Each iteration of a REP string instruction traps, and so counts,
// once. With a trace, the address of every instruction counted after the CALL is appended, in
// order, while the trace holds fewer than traceLimit.
Count CountCalls(uint32_t routine, const CodeMap& code, Stepping stepping,
                 const std::function<void()>& action, std::vector<uint32_t>* trace = nullptr,
                 size_t traceLimit = 0);

// Counts a routine of four known instructions and checks its x87 result under stepping; false
// with the reason when the counter is not exact here.
bool CounterWorks(std::string* problem);

} // namespace bench
