// The record of host calls the plug-in makes: each entry kept as data (routine, typed arguments,
// result). Host routines log themselves with Call("Name", Int(x), Text(s), ...).
#pragma once

#include "sim.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sim::log {

void Reset();      // empties the log, forgets every object's role, counts frames from 0
void BeginFrame(); // a frame begins: later entries carry its number

HostValue Int(int64_t value);
HostValue Float(double value);
HostValue Text(const char* text);     // null as kNull; read up to a bound
HostValue Wide(const uint16_t* text); // null as kNull
HostValue Object(uint32_t address);   // with its role when one is known
HostValue Hex(uint32_t value);
HostValue Null();
HostValue Floats(const float* values, int count); // null as an empty list

// Gives a host object a name for the log ("player", "vehicle.part", ...).
void NameObject(uint32_t address, const std::string& role);
bool HasRole(uint32_t address, const std::string& role);

// 16-bit text as 8-bit text, one byte per unit (units above 0xFF become '?'), bounded in length.
std::string DecodeWide(const uint16_t* text);

void Append(const char* routine, std::vector<HostValue> arguments);

template <class... Args> void Call(const char* routine, Args... arguments) {
    Append(routine, std::vector<HostValue>{std::move(arguments)...});
}

// Notes what the host's own code did (see HostEvent), after the calls logged so far.
void HostSide(const char* what, std::vector<HostValue> arguments);

// What the routine just logged gives back; host routines are leaves, so that is the last entry.
void Result(HostValue value);

// Returns value after logging it as the last entry's result, shown as Int, Float or Object.
template <class T> T Returns(T value, HostValue shown) {
    Result(std::move(shown));
    return value;
}

} // namespace sim::log
