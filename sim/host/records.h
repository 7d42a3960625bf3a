// The host's records as the stand-in lays them out: every field offset, one place for them all,
// and the area of host memory the records live in (with its allocator).
#pragma once

#include <cstdint>
#include <vector>

namespace sim::records {

// Host data memory that no build places a function or variable in; records and the host's
// allocator pool live here.
constexpr uint32_t kAreaBegin = 0x880000;
constexpr uint32_t kAreaEnd = 0x940000;

// Entities (player character and vehicles). The placement part at +0x04 is a matrix: right
// vector, forward vector, up vector (each three floats and a pad), then the position.
constexpr uint32_t kVtable = 0x00;
constexpr uint32_t kPlacement = 0x04;
constexpr uint32_t kRight = 0x04;
constexpr uint32_t kForward = 0x14;
constexpr uint32_t kUp = 0x24;
constexpr uint32_t kPositionX = 0x34, kPositionY = 0x38, kPositionZ = 0x3C;
constexpr uint32_t kHeading = 0x40; // the stand-in keeps the angle as given, unwrapped
constexpr uint32_t kMass = 0xB8;
constexpr uint32_t kSetPositionEntry = 11;
constexpr uint32_t kVtableEntries = 16;

// Player character record.
constexpr uint32_t kPlayerHealth = 0x354;
constexpr uint32_t kPlayerArmour = 0x358;
constexpr uint32_t kPlayerWanted = 0x5F4;
constexpr uint32_t kPlayerSize = 0x600;

// Wanted record (the stand-in's layout).
constexpr uint32_t kWantedLevel = 0x00;
constexpr uint32_t kWantedMaximum = 0x04;
constexpr uint32_t kWantedSize = 0x20;

// Vehicle record; the model number at +0x5C is the stand-in's own field.
constexpr uint32_t kVehicleFlags50 = 0x50;
constexpr uint32_t kVehicleModel = 0x5C;
constexpr uint32_t kVehicleHandling = 0x120;
constexpr uint32_t kVehicleFlags1FB = 0x1FB;
constexpr uint32_t kVehicleHealth = 0x204;
constexpr uint32_t kVehicleLock = 0x230;
constexpr uint32_t kVehicleSize = 0x5DC; // the largest kind

// Handling record: the default mass.
constexpr uint32_t kHandlingMass = 0x04;
constexpr uint32_t kHandlingSize = 0x10;

// Pad record, key record, weapon information, script record.
constexpr uint32_t kPadWord = 0xF0;
constexpr uint32_t kPadSize = 0x100;
constexpr uint32_t kKeyCode = 0x00;
constexpr uint32_t kKeySize = 0x10;
constexpr uint32_t kWeaponModel = 0x54;
constexpr uint32_t kWeaponInfoSize = 0x60;
constexpr uint32_t kScriptFlag7A = 0x7A;
constexpr uint32_t kScriptFlag85 = 0x85;
constexpr uint32_t kScriptSize = 0x100;

// Zeroed, 16-byte aligned memory from the record area; 0 when the area is used up. A record the
// host keeps for the whole game is given its name, for the map of what the stand-in places.
uint32_t Allocate(uint32_t size, const char* name = nullptr);
void Reset();

struct Named {
    const char* name;
    uint32_t address, size;
};
std::vector<Named> NamedRecords(); // since Boot, in the order allocated

} // namespace sim::records
