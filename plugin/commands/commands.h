// Every command handler the command table points at. Each takes the rest of the typed line after
// its keywords, shows "Input accepted" when it succeeds, and does nothing at all when it cannot.
#pragma once

#include <cstdint>

// World: world.cpp
void WeatherSet(const char* argument);
void WeatherGet(const char* argument);
void WeatherReset(const char* argument);
void TimeSet(const char* argument);
void TimeGet(const char* argument);
void TimeScaleSet(const char* argument);
void TimeScaleGet(const char* argument);
void AreaSet(const char* argument);
void AreaGet(const char* argument);
void StartMission(const char* argument);

// Player: player.cpp
void PlayerHealthSet(const char* argument);
void PlayerHealthGet(const char* argument);
void PlayerArmourSet(const char* argument);
void PlayerArmorGet(const char* argument);
void PlayerArmourGet(const char* argument);
void PlayerMassSet(const char* argument);
void PlayerMassGet(const char* argument);
void PlayerMassReset(const char* argument);
void PlayerCoordinatesSet(const char* argument);
void PlayerCoordinatesGet(const char* argument);
void WantedSet(const char* argument);
void WantedMaximumSet(const char* argument);
void WantedMaximumGet(const char* argument);

// Vehicle the player is in: vehicle.cpp
void CarHealthSet(const char* argument);
void CarHealthGet(const char* argument);
void CarMassSet(const char* argument);
void CarMassGet(const char* argument);
void CarMassReset(const char* argument);
void CarCoordinatesSet(const char* argument);
void CarCoordinatesGet(const char* argument);
void CarLockSet(const char* argument);
void CarLockGet(const char* argument);

// Vehicle creation: create.cpp
void CreateVehicle(const char* argument);

// Weapons: weapons.cpp
void WeaponAmmoSet(const char* argument);
void WeaponAmmoGrant(const char* argument);
void WeaponGive(const char* argument);

// The host weapon type a catalogue name stands for, -1 when no row holds it.
int32_t FindWeaponType(const char* name);
