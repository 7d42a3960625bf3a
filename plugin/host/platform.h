// The one place that changes page protection or writes host code: the probe's protection change
// and the rewriting of a host CALL instruction.
#pragma once

#include "host/host_layout.h"

constexpr uint32_t ProtectionExecuteReadWrite = 0x40; // PAGE_EXECUTE_READWRITE

// VirtualProtect over [address, address + size); false when the system refuses.
bool ChangeProtection(HostAddress address, uint32_t size, uint32_t protection, uint32_t* previous);

// Points the 5-byte CALL at site to target and gives back the routine it called before. Leaves the
// site untouched (and returns false) when it holds no CALL or its page cannot be made writable.
bool RedirectCall(HostAddress site, const void* target, HostAddress* formerTarget);
