// Host routines that can be told to answer null, so that tests can see the plug-in survive a host
// that has no pad, no weapon information or no free script record at that moment.
#pragma once

namespace sim::nulls {

enum class Routine { kGetInputPad, kGetWeaponInfo, kStartScript };

bool Active(Routine routine); // whether the routine answers null now
void Reset();                 // every routine answers as usual

} // namespace sim::nulls
