// qemu-i386's execution log read back as the instructions executed, in order. The emulator logs
// each block of code it translates, instruction by instruction ("IN:", with QEMU_LOG=in_asm), and
// each execution of a block ("Trace", with exec,nochain: chaining would skip the log), so the
// code runs at the emulator's usual speed, one block at a time, and still every instruction is
// known: a REP string instruction ends its block and runs again as a block of its own for each
// further iteration, so it counts once an iteration, as with the trap flag.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace bench {

// Calls take(address) for every instruction the log shows executed, in order. False, with the
// reason, when the file cannot be read or a block runs that no listing gave.
bool ReplayExecutionLog(const std::string& path, const std::function<void(uint32_t)>& take,
                        std::string* error);

} // namespace bench
