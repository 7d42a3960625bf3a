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
constexpr uint32_t kVtable = 0x00;         // pointer to the virtual table the entities share
constexpr uint32_t kPlacement = 0x04;      // the placement part, handed to the placement routines
constexpr uint32_t kRight = 0x04;          // float[3] right vector
constexpr uint32_t kForward = 0x14;        // float[3] forward vector
constexpr uint32_t kUp = 0x24;             // float[3] up vector
constexpr uint32_t kPositionX = 0x34;      // float position x
constexpr uint32_t kPositionY = 0x38;      // float position y
constexpr uint32_t kPositionZ = 0x3C;      // float position z (height)
constexpr uint32_t kHeading = 0x40;        // float heading: the stand-in keeps the angle as given
constexpr uint32_t kMass = 0xB8;           // float mass
constexpr uint32_t kSetPositionEntry = 11; // virtual table entry of SetPosition
constexpr uint32_t kVtableEntries = 16;    // entries of the shared virtual table

// Player character record.
constexpr uint32_t kPlayerHealth = 0x354; // float health
constexpr uint32_t kPlayerArmour = 0x358; // float armour
constexpr uint32_t kPlayerWanted = 0x5F4; // pointer to the wanted record
constexpr uint32_t kPlayerSize = 0x600;   // bytes of the record

// Wanted record (the stand-in's layout).
constexpr uint32_t kWantedLevel = 0x00;   // int32 wanted level
constexpr uint32_t kWantedMaximum = 0x04; // int32 ceiling of the wanted level
constexpr uint32_t kWantedSize = 0x20;    // bytes of the record

// Vehicle record; the model number at +0x5C is the stand-in's own field.
constexpr uint32_t kVehicleFlags50 = 0x50;   // uint8 status byte
constexpr uint32_t kVehicleModel = 0x5C;     // int32 model number
constexpr uint32_t kVehicleHandling = 0x120; // pointer to the model's handling record
constexpr uint32_t kVehicleFlags1FB = 0x1FB; // uint8 flags byte
constexpr uint32_t kVehicleHealth = 0x204;   // float health
constexpr uint32_t kVehicleLock = 0x230;     // int32 lock state
constexpr uint32_t kVehicleSize = 0x5DC;     // bytes of the largest kind

// Handling record.
constexpr uint32_t kHandlingMass = 0x04; // float default mass of the model
constexpr uint32_t kHandlingSize = 0x10; // bytes of the record

// Pad record.
constexpr uint32_t kPadWord = 0xF0;  // uint16 word holding the bit the console locks the pad with
constexpr uint32_t kPadSize = 0x100; // bytes of the record

// Key event record.
constexpr uint32_t kKeyCode = 0x00; // int32 key code
constexpr uint32_t kKeySize = 0x10; // bytes of the record

// Weapon information record.
constexpr uint32_t kWeaponModel = 0x54;    // int32 model number of the weapon
constexpr uint32_t kWeaponInfoSize = 0x60; // bytes of the record

// Script record, which StartScript returns.
constexpr uint32_t kScriptFlag7A = 0x7A; // uint8: 1 marks a mission script
constexpr uint32_t kScriptFlag85 = 0x85; // uint8: 1 when started from the console
constexpr uint32_t kScriptSize = 0x100;  // bytes of the record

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
