// Host routines that can be told to answer null, so that tests can see the plug-in survive a host
// that has no pad, no weapon information, no free script record or no text for a key at that
// moment.
#pragma once

namespace sim::nulls {

enum class Routine { kGetInputPad, kGetWeaponInfo, kStartScript, kLookupText };

bool Active(Routine routine); // whether the routine answers null now
void Reset();                 // every routine answers as usual

} // namespace sim::nulls
