// The host functions the stand-in implements, each with the host's calling convention, and the
// small internal interface of the modules that own them. Host pointers are passed as uint32_t.
#pragma once

#include "sim.h"

#include <cstdint>
#include <string>
#include <vector>

#define HOST_THISCALL __attribute__((thiscall))

namespace sim {

// Boolean results the host gives in the low 8 bits only; the upper bits carry junk on purpose,
// so that a caller testing the whole register is caught.
constexpr uint32_t kLowByteJunk = 0x5A5A5A00;

namespace routines {

// Text (text.cpp)
int ScanFormatted(const char* text, const char* format, ...);
int PrintFormatted(char* buffer, const char* format, ...);
int CompareText(const char* a, const char* b);
const uint16_t* HOST_THISCALL LookupText(uint32_t table, const char* key);

// Files (files.cpp)
uint32_t OpenFile(const char* path, const char* mode);
uint32_t ReadFileLine(uint32_t handle, char* buffer, int size);
int ReadFileBlock(uint32_t handle, void* buffer, int count);
int SeekFile(uint32_t handle, int offset, int origin);
void CloseFile(uint32_t handle);
void SetFileDirectory(const char* directory);

// Screen output and input pad (screen.cpp)
void ShowMessageBox(const uint16_t* text, int first, int second);
void ShowTimedText(const uint16_t* text, int milliseconds, int flag);
void ResetTextState1();
void ResetTextState2();
void ResetTextState3();
void ResetTextState4();
void SetTextScale(float x, float y);
void SetTextOptionA(int value);
void SetTextColour(const uint8_t* colour);
void SetTextOptionB(int value);
void SetTextSecondColour(const uint8_t* colour);
void PrintTextAt(float x, float y, const uint16_t* text);
uint32_t GetInputPad(int index);

// Player, wanted level and weapons (player.cpp)
uint32_t GetPlayerCharacter();
float GetPlayerHeading();
void HOST_THISCALL SetWantedLevel(uint32_t wanted, int level);
void HOST_THISCALL SetMaximumWantedLevel(uint32_t wanted, int level);
uint32_t GetWeaponInfo(int type);
void HOST_THISCALL GiveWeapon(uint32_t player, int type, int ammo, int flag);
void HOST_THISCALL SetAmmo(uint32_t player, int type, int amount);
void HOST_THISCALL GrantAmmo(uint32_t player, int type, int amount);

// Placement of entities (placement.cpp)
void HOST_THISCALL SetHeading(uint32_t part, float angle);
void TransformPoints(float* out, const float* in, int count, uint32_t part);
void HOST_THISCALL SetPosition(uint32_t entity, float x, float y, float z); // virtual entry 11

// World: terrain, areas, model streaming, weather (world.cpp)
void LoadAreaAt(const float* point);
float FindGroundHeight(float x, float y);
float FindGroundHeightBelow(float x, float y, float z, uint32_t unused);
void RequestModel(int model, int flag);
void LoadRequestedModels(int flag);
void ReleaseModel(int model);
void ForceWeather(int type);

// Vehicles (vehicles.cpp)
uint32_t GetPlayerVehicle();
uint32_t IsVehicleKind1(int model);
uint32_t IsVehicleKind2(int model);
uint32_t IsVehicleKind3(int model);
uint32_t HostAllocate(uint32_t size);
uint32_t HOST_THISCALL ConstructVehicleKind1(uint32_t block, int model, int flag);
uint32_t HOST_THISCALL ConstructVehicleKind2(uint32_t block, int model, int flag);
uint32_t HOST_THISCALL ConstructVehicleKind3(uint32_t block, int model, int flag);
float HOST_THISCALL GetBaseHeight(uint32_t vehicle);
void AddToWorld(uint32_t entity);

// Mission scripts (missions.cpp)
uint32_t StartScript(int address);

} // namespace routines

// What Boot asks of each module: put its records and settings back to the start of a game.
namespace text {
void Reset(const std::string& gameDir);
}
namespace files {
void Reset(const std::string& gameDir);
}
namespace screen {
void Reset();
void BeginFrame(); // PrintTextAt lines from here on belong to a new frame
void EndFrame();   // they become LastFrameLines
uint32_t PadRecord();
} // namespace screen
namespace player {
void Reset();
uint32_t Record(); // the player character record (also while "absent")
} // namespace player
namespace vehicles {
void Reset();
std::vector<uint32_t> Records(); // the player's vehicle and every vehicle the host constructed
} // namespace vehicles
namespace world {
void Reset();
}
namespace missions {
void Reset();
std::vector<uint32_t> Records(); // the mission script records StartScript handed out
} // namespace missions

// Host memory written by anyone but the stand-in (stray_writes.cpp).
namespace strays {
void Stop();  // before Boot rebuilds the host
void Start(); // after: the host as it now stands is what the stand-in wrote
} // namespace strays

// The host code around the three interception points (sites.cpp).
namespace sites {
void Reset();
// Where the small routine that holds a site's CALL begins and ends, in a build.
uint32_t RoutineBegin(int build, Site site);
uint32_t RoutineEnd(int build, Site site);
void Write(int build); // writes the three routines with their CALLs to the host's targets
void Restore();        // puts the host's CALLs back at the current build's sites
// During a pass, logs a change the plug-in made to the pad word since it was last looked at.
void NotePadWord();
} // namespace sites

// Closes a loaded plug-in without touching the host (plugin.cpp).
namespace plugin {
void Close();
}

} // namespace sim
