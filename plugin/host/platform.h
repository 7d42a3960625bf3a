// The one place that changes page protection or writes host code: the probe's protection change
// and the rewriting of a host CALL instruction.
#pragma once

#include "host/host_layout.h"

constexpr uint32_t ProtectionExecuteReadWrite = 0x40; // PAGE_EXECUTE_READWRITE

// VirtualProtect over [address, address + size); false when the system refuses.
bool ChangeProtection(HostAddress address, uint32_t size, uint32_t protection, uint32_t* previous);

// Whether a site's address is known to hold host code (a known build) or only guessed (an unknown
// build, where it may not even be memory).
enum class SiteCertainty { Known, Guessed };

// Points the 5-byte CALL at site to target and gives back the routine it called before. Leaves the
// site as it was (and returns false) when it holds no CALL or its page cannot be made writable. A
// known site is read first and then opened; a guessed one is read only once it has been opened,
// and its protection is put back when it holds no CALL.
bool RedirectCall(HostAddress site, const void* target, HostAddress* formerTarget,
                  SiteCertainty certainty);
