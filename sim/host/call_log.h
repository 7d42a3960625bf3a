// The record of host calls the plug-in makes, and how each argument is written in it.
// Host routines log themselves with Call("Name", Int(x), Text(s), ...).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace sim::log {

void Reset(); // empties the log and forgets every object's role

std::string Int(int64_t value);
std::string Float(double value);        // %g
std::string Text(const char* text);     // quoted; null as null
std::string Wide(const uint16_t* text); // 16-bit text, one unit per byte, quoted
std::string Object(uint32_t address);   // its role when one is known ("player"), else hex
std::string Hex(uint32_t value);

// Gives a host object a name for the log ("player", "vehicle.part", ...).
void NameObject(uint32_t address, const std::string& role);
bool HasRole(uint32_t address, const std::string& role);

// 16-bit text as 8-bit text, one byte per unit (units above 0xFF become '?'), bounded in length.
std::string DecodeWide(const uint16_t* text);

void Append(std::string entry);

template <class... Args> void Call(const char* name, const Args&... args) {
    std::string entry = name;
    entry += '(';
    bool first = true;
    ((entry += (first ? "" : ", "), entry += args, first = false), ...);
    (void)first;
    entry += ')';
    Append(std::move(entry));
}

} // namespace sim::log
