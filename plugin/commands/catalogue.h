// The name catalogue: vehicle and weapon names read once from the host's item definition file.
// A vehicle row's position gives its model number, a weapon row's its weapon type.
#pragma once

constexpr int VehicleRows = 110;    // model numbers FirstVehicleModel and on
constexpr int VehicleFields = 8;    // five words, display name, two never written
constexpr int DisplayNameField = 5; // index of the display name
constexpr int WeaponRows = 37;
constexpr int WeaponFields = 3;
constexpr int NameFieldSize = 32;

extern "C" {
extern char VehicleCatalogue[VehicleRows][VehicleFields][NameFieldSize];
extern char WeaponCatalogue[WeaponRows][WeaponFields][NameFieldSize];
}

// Builds both tables from "data/default.ide"; they end up in upper case even without the file.
void LoadCatalogue();
