// Single-stepping counter for i386 Linux, natively or under qemu-i386 user mode: SIGTRAP arrives
// after each instruction; the kernel clears the trap flag for the handler and sigreturn sets it.
#include "bench/instruction_counter.h"

#include <csignal>
#include <cstring>
#include <string>
#include <ucontext.h>

// Where a host call skipped by Stepping::OwnOnly returns: it sets the trap flag again and goes on
// to the caller's return address, leaving every register but the flags as the host left them.
extern "C" uint32_t BenchResumeAt;
extern "C" void BenchResumeStepping();
uint32_t BenchResumeAt;
asm(".text\n"
    ".globl BenchResumeStepping\n"
    "BenchResumeStepping:\n\t"
    "pushl BenchResumeAt\n\t"
    "pushfl\n\t"
    "orl $0x100, (%esp)\n\t"
    "popfl\n\t"
    "ret\n");

// A routine of four known instructions, for the counter's own check: x + 1 on the x87 stack.
extern "C" double BenchAddOne(double x);
asm(".text\n"
    ".globl BenchAddOne\n"
    "BenchAddOne:\n\t"
    "fldl 4(%esp)\n\t"
    "fld1\n\t"
    "faddp\n\t"
    "ret\n");

namespace bench {
namespace {

constexpr uint32_t kTrapFlag = 0x100; // EFLAGS.TF

enum class Context { Own, Host };

// What the handler works on; plain globals, touched only by the handler while stepping.
struct Window {
    uint32_t routine = 0;
    CodeMap code{};
    Stepping stepping = Stepping::Everything;
    bool inside = false;
    uint32_t returnTo = 0;   // the return address the CALL pushed
    uint32_t entryStack = 0; // ESP at the routine's first instruction (pointing at returnTo)
    uint32_t previous = 0;   // EIP at the last trap: the instruction this trap reports
    Context context = Context::Host;
    bool resuming = false; // the next trap reports BenchResumeStepping's RET
    Count count;
    std::vector<uint32_t>* trace = nullptr;
    size_t traceLimit = 0;
};
Window window;

bool IsHost(uint32_t address) {
    return window.code.host[0].Contains(address) || window.code.host[1].Contains(address);
}

void Classify(uint32_t address) {
    if (window.code.own.Contains(address))
        window.context = Context::Own;
    else if (IsHost(address))
        window.context = Context::Host;
    // else a shared library, working for whoever called it
}

// The host routine about to run returns to BenchResumeStepping instead, untraced.
void SkipHostCall(greg_t* registers) {
    auto* returnAddress = reinterpret_cast<uint32_t*>(registers[REG_ESP]);
    BenchResumeAt = *returnAddress;
    *returnAddress = reinterpret_cast<uint32_t>(&BenchResumeStepping);
    registers[REG_EFL] &= ~static_cast<greg_t>(kTrapFlag);
    window.resuming = true;
}

// The x87 state in the signal frame (the kernel's i386 _fpstate): an FSAVE image, then, where the
// word at kFxsaveFlag is 0, an FXSAVE image, which is what sigreturn loads. qemu-i386 7.2 writes
// the FSAVE image right but an empty x87 state into the FXSAVE one, so every trap would empty the
// floating-point stack of the code being stepped. The FSAVE image's x87 state is copied over;
// where the frame was right already (natively), the copy changes nothing.
constexpr size_t kFsaveControl = 0, kFsaveStatus = 4, kFsaveTags = 8, kFsaveRegisters = 28;
constexpr size_t kFsaveRegisterSize = 10;
constexpr size_t kFxsaveFlag = 110, kFxsave = 112;
constexpr size_t kFxsaveControl = 0, kFxsaveStatus = 2, kFxsaveTags = 4, kFxsaveRegisters = 32;
constexpr size_t kFxsaveRegisterSize = 16;

void RepairX87State(ucontext_t* context) {
    auto* state = reinterpret_cast<uint8_t*>(context->uc_mcontext.fpregs);
    if (!state)
        return;
    uint16_t flag;
    std::memcpy(&flag, state + kFxsaveFlag, 2);
    if (flag != 0)
        return;
    uint8_t* fx = state + kFxsave;
    std::memcpy(fx + kFxsaveControl, state + kFsaveControl, 2);
    std::memcpy(fx + kFxsaveStatus, state + kFsaveStatus, 2);
    uint16_t tags; // two bits a register, 3 = empty; FXSAVE keeps one bit, 1 = in use
    std::memcpy(&tags, state + kFsaveTags, 2);
    uint8_t inUse = 0;
    for (int i = 0; i < 8; ++i) {
        if (((tags >> (2 * i)) & 3) != 3)
            inUse |= static_cast<uint8_t>(1 << i);
    }
    fx[kFxsaveTags] = inUse;
    for (int i = 0; i < 8; ++i) {
        uint8_t* slot = fx + kFxsaveRegisters + kFxsaveRegisterSize * i;
        std::memcpy(slot, state + kFsaveRegisters + kFsaveRegisterSize * i, kFsaveRegisterSize);
        std::memset(slot + kFsaveRegisterSize, 0, kFxsaveRegisterSize - kFsaveRegisterSize);
    }
}

// Each trap reports the instruction just run, at the previous trap's EIP; EIP is the next one.
// A trap with EIP at the routine's entry reports the CALL, and one with EIP back at the return
// address and the stack above the entry's reports the RET.
void OnTrap(int, siginfo_t*, void* context) {
    RepairX87State(static_cast<ucontext_t*>(context));
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const uint32_t eip = static_cast<uint32_t>(registers[REG_EIP]);
    const uint32_t esp = static_cast<uint32_t>(registers[REG_ESP]);
    if (!window.inside) {
        if (eip != window.routine)
            return;
        window.inside = true;
        window.returnTo = *reinterpret_cast<const uint32_t*>(esp);
        window.entryStack = esp;
        window.previous = eip;
        window.context = Context::Host; // the CALL is the host's
        ++window.count.total;
        return;
    }
    Classify(window.previous);
    if (window.resuming) {
        window.resuming = false; // the skipped call's return, uncounted
    } else {
        ++window.count.total;
        if (window.context == Context::Own)
            ++window.count.own;
        if (window.trace && window.trace->size() < window.traceLimit)
            window.trace->push_back(window.previous);
    }
    if (eip == window.returnTo && esp > window.entryStack) {
        window.inside = false;
        return;
    }
    if (window.stepping == Stepping::OwnOnly && window.context == Context::Own && IsHost(eip))
        SkipHostCall(registers);
    window.previous = eip;
}

// The measured code runs on this stack, at the same address in every run: string routines take
// different paths by where a buffer lies against a page or a 16-byte line, and the stack's own
// place moves with the environment's size and with the caller's depth.
constexpr size_t kStackSize = 1 << 20;
alignas(4096) uint8_t fixedStack[kStackSize];

void CallAction(void* action) {
    (*static_cast<const std::function<void()>*>(action))();
}

void RunOnFixedStack(const std::function<void()>& action) {
    void* top = fixedStack + kStackSize;
    void (*call)(void*) = CallAction;
    const void* argument = &action;
    asm volatile("movl %%esp, %%eax\n\t"
                 "movl %[top], %%esp\n\t"
                 "pushl %%eax\n\t"    // the caller's stack, put back below
                 "subl $8, %%esp\n\t" // 16-byte aligned at the call, as the ABI wants
                 "pushl %[argument]\n\t"
                 "call *%[call]\n\t"
                 "addl $12, %%esp\n\t"
                 "popl %%esp"
                 :
                 : [top] "r"(top), [call] "r"(call), [argument] "r"(argument)
                 : "eax", "ecx", "edx", "memory", "cc");
}

void SetTrapFlag() {
    asm volatile("pushfl\n\torl %0, (%%esp)\n\tpopfl" : : "i"(kTrapFlag) : "memory", "cc");
}
void ClearTrapFlag() {
    asm volatile("pushfl\n\tandl %0, (%%esp)\n\tpopfl" : : "i"(~kTrapFlag) : "memory", "cc");
}

} // namespace

Count CountCalls(uint32_t routine, const CodeMap& code, Stepping stepping,
                 const std::function<void()>& action, std::vector<uint32_t>* trace,
                 size_t traceLimit) {
    struct sigaction trap = {}, previous = {};
    trap.sa_sigaction = OnTrap;
    trap.sa_flags = SA_SIGINFO;
    sigemptyset(&trap.sa_mask);
    sigaction(SIGTRAP, &trap, &previous);

    window = Window{};
    window.routine = routine;
    window.code = code;
    window.stepping = stepping;
    window.trace = trace;
    window.traceLimit = traceLimit;
    if (trace)
        trace->reserve(traceLimit); // the handler must not allocate
    SetTrapFlag();
    RunOnFixedStack(action);
    ClearTrapFlag();

    sigaction(SIGTRAP, &previous, nullptr);
    if (stepping == Stepping::OwnOnly)
        window.count.total = 0;
    return window.count;
}

bool CounterWorks(std::string* problem) {
    volatile double x = 41;
    double result = 0;
    const uint32_t routine = reinterpret_cast<uint32_t>(&BenchAddOne);
    const CodeMap code{{routine, routine + 16}, {{0, 0}, {0, 0}}};
    const Count count =
        CountCalls(routine, code, Stepping::Everything, [&] { result = BenchAddOne(x); });
    if (count.total != 5 || count.own != 4) {
        *problem = "a CALL and four instructions counted as " + std::to_string(count.total) +
                   " (own " + std::to_string(count.own) + ")";
        return false;
    }
    if (result != 42) {
        *problem = "x87 arithmetic gave " + std::to_string(result) + " instead of 42 while stepped";
        return false;
    }
    return true;
}

} // namespace bench
