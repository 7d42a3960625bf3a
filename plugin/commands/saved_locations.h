// Saved locations: the table of named places read from "PQConsole.dat" at every game start, and
// the lookup that teleports the player to a name.
#pragma once

#include <cstdint>

constexpr int SavedLocationCount = 64;
constexpr int SavedNameSize = 64;

struct SavedLocation {
    char name[SavedNameSize];
    float x, y, z;
};

extern "C" {
extern SavedLocation SavedLocationTable[SavedLocationCount];
extern uintptr_t SavedStartTarget;
int GameStartHook();
}

// Moves the player to every saved location of that name, in table order, acknowledging each.
void TeleportToSavedName(const char* name);
