// Host build detection and address translation: which of the six builds we run in, and where a
// build-1 (reference) address lies in it.
#pragma once

#include "host/host_layout.h"

extern "C" {
extern int32_t CurrentHostBuild; // 0 while unknown, 1 to 6 once detected

void DetectHostBuild();
// Each reference address must be translated exactly once: the rules are not idempotent.
HostAddress TranslateAddress(HostAddress reference);
}
