// The host's world in one place: every reference address the plug-in knows and every record
// offset it reads or writes. Reference addresses are build-1 addresses; translate before use.
#pragma once

#include <cstdint>

using HostAddress = uint32_t;

// ---- Interception points: 5-byte CALL instructions in host code ---------------------------------
constexpr HostAddress RefFrameCallSite = 0x4A64E4; // per-frame drawing path
constexpr HostAddress RefKeyCallSite = 0x602528;   // key-event path, passes the key record
constexpr HostAddress RefStartCallSite = 0x4A4F28; // game start-up path

// ---- Build probe: never translated --------------------------------------------------------------
constexpr HostAddress ProbeAddress = 0x6339D0; // 32-bit word that tells the builds apart
constexpr uint32_t ProbeBytes = 16;            // bytes made readable around the probe

// ---- Host functions (reached through their gates) -----------------------------------------------
constexpr HostAddress RefScanFormatted = 0x64A730;         // sscanf
constexpr HostAddress RefPrintFormatted = 0x648C10;        // sprintf
constexpr HostAddress RefCompareText = 0x642620;           // 0 when two texts are equal
constexpr HostAddress RefOpenFile = 0x48DF90;              // (path, mode) -> handle, 0 on failure
constexpr HostAddress RefReadFileLine = 0x48DEB0;          // (handle, buffer, size) -> line read
constexpr HostAddress RefReadFileBlock = 0x48DF50;         // (handle, buffer, count)
constexpr HostAddress RefSeekFile = 0x48DEE0;              // (handle, offset, origin)
constexpr HostAddress RefCloseFile = 0x48DEA0;             // (handle)
constexpr HostAddress RefSetFileDirectory = 0x48E030;      // (directory)
constexpr HostAddress RefLookupText = 0x584F30;            // TextTable method: key -> wide text
constexpr HostAddress RefShowMessageBox = 0x55BFC0;        // (wide text, 1, 0)
constexpr HostAddress RefShowTimedText = 0x584410;         // (wide text, milliseconds, 1)
constexpr HostAddress RefResetTextState1 = 0x550110;       // text state, first of four resets
constexpr HostAddress RefResetTextState2 = 0x550140;       // second
constexpr HostAddress RefResetTextState3 = 0x5500D0;       // third
constexpr HostAddress RefResetTextState4 = 0x550020;       // fourth
constexpr HostAddress RefSetTextScale = 0x550230;          // (x scale, y scale)
constexpr HostAddress RefSetTextOptionA = 0x54FFE0;        // (int)
constexpr HostAddress RefSetTextColour = 0x550170;         // (pointer to four colour bytes)
constexpr HostAddress RefSetTextOptionB = 0x54FF20;        // (int)
constexpr HostAddress RefSetTextSecondColour = 0x54FF30;   // (pointer to four colour bytes)
constexpr HostAddress RefPrintTextAt = 0x551040;           // (x, y, wide text)
constexpr HostAddress RefGetInputPad = 0x4AB060;           // (0) -> pad record
constexpr HostAddress RefGetPlayerCharacter = 0x4BC120;    // () -> player record or null
constexpr HostAddress RefGetPlayerVehicle = 0x4BC1E0;      // () -> vehicle record or null
constexpr HostAddress RefGetPlayerHeading = 0x4BBF70;      // () -> float radians
constexpr HostAddress RefSetHeading = 0x4BBA80;            // placement part method: (angle)
constexpr HostAddress RefSetWantedLevel = 0x4D1F80;        // wanted record method: (level)
constexpr HostAddress RefSetMaximumWantedLevel = 0x4D1E90; // wanted record method: (level)
constexpr HostAddress RefLoadAreaAt = 0x62A140;            // (pointer to x, y)
constexpr HostAddress RefFindGroundHeight = 0x4D5540;      // (x, y) -> float
constexpr HostAddress RefFindGroundHeightBelow = 0x4D53A0; // (x, y, z, 0) -> float
constexpr HostAddress RefRequestModel = 0x40E310;          // (model, 1)
constexpr HostAddress RefLoadRequestedModels = 0x40B5F0;   // (0)
constexpr HostAddress RefReleaseModel = 0x40AEA0;          // (model)
constexpr HostAddress RefIsVehicleKind1 = 0x55F4E0;        // (model) -> bool in the low byte
constexpr HostAddress RefIsVehicleKind2 = 0x55F540;        // (model) -> bool in the low byte
constexpr HostAddress RefIsVehicleKind3 = 0x55F510;        // (model) -> bool in the low byte
constexpr HostAddress RefHostAllocate = 0x5BAB20;          // (size) -> memory or null
constexpr HostAddress RefConstructVehicleKind1 = 0x615740; // method on 1260 bytes: (model, 1)
constexpr HostAddress RefConstructVehicleKind2 = 0x5A6470; // method on 1216 bytes: (model, 1)
constexpr HostAddress RefConstructVehicleKind3 = 0x59E620; // method on 1500 bytes: (model, 1)
constexpr HostAddress RefGetBaseHeight = 0x487D10;         // vehicle method: () -> float
constexpr HostAddress RefAddToWorld = 0x4DB3F0;            // (entity)
constexpr HostAddress RefGetWeaponInfo = 0x5D5710;         // (type) -> weapon information record
constexpr HostAddress RefGiveWeapon = 0x4FFA30;            // player method: (type, ammo, 1)
constexpr HostAddress RefSetAmmo = 0x4FF780;               // player method: (type, amount)
constexpr HostAddress RefGrantAmmo = 0x4FF840;             // player method: (type, amount)
constexpr HostAddress RefForceWeather = 0x57D550;          // (weather type)

// ---- Host variables (bound) ---------------------------------------------------------------------
constexpr HostAddress RefTextTable = 0x94B220;          // object of LookupText
constexpr HostAddress RefDisplayInfo = 0x9B48D8;        // display record
constexpr HostAddress RefTimeMilliseconds = 0x974B2C;   // uint32 clock in milliseconds
constexpr HostAddress RefClockHours = 0xA10B6B;         // uint8 game clock hour
constexpr HostAddress RefClockMinutes = 0xA10B92;       // uint8 game clock minute
constexpr HostAddress RefTimeScale = 0x97F264;          // float speed of game time
constexpr HostAddress RefForcedWeather = 0xA10A42;      // int16 forced weather, -1 when none
constexpr HostAddress RefCurrentArea = 0x978810;        // int32 current area
constexpr HostAddress RefMaximumWantedLevel = 0x6910D8; // int32 wanted level ceiling

// ---- Host entities translated at the moment of use (not bound) ---------------------------------
constexpr HostAddress RefTransformPoints = 0x647160; // (out, in, count, placement part)
constexpr HostAddress RefMissionOffsets = 0x7DBED8;  // int32 file offsets by mission number
constexpr HostAddress RefMissionBuffer = 0x858368;   // MissionBufferSize bytes of mission code
constexpr HostAddress RefStartScript = 0x450270;     // (script address) -> script record
constexpr HostAddress RefMissionFlag = 0xA10B7A;     // uint8, set to 1 when a mission starts

// ---- Display record -----------------------------------------------------------------------------
constexpr uint32_t DisplayWidth = 0x0C;  // int32 screen width
constexpr uint32_t DisplayHeight = 0x10; // int32 screen height

// ---- Pad record ---------------------------------------------------------------------------------
constexpr uint32_t PadLockWord = 0xF0;  // uint16 word holding the pad bit
constexpr uint16_t PadLockBit = 0x0004; // set while the console owns the pad

// ---- Key record ---------------------------------------------------------------------------------
constexpr uint32_t KeyCode = 0x00; // int32 key code

// ---- Entity records: player character and vehicle share the first fields ------------------------
constexpr uint32_t EntityVirtualTable = 0x00; // pointer to the virtual table
constexpr uint32_t VirtualSetPosition = 11;   // table entry: method (x, y, z)
constexpr uint32_t EntityPlacement = 0x04;    // embedded placement part (the matrix)
constexpr uint32_t EntityX = 0x34;            // float position x
constexpr uint32_t EntityY = 0x38;            // float position y
constexpr uint32_t EntityZ = 0x3C;            // float position z (height)
constexpr uint32_t EntityMass = 0xB8;         // float mass

// ---- Player character record --------------------------------------------------------------------
constexpr uint32_t PlayerHealth = 0x354;       // float health
constexpr uint32_t PlayerArmour = 0x358;       // float armour
constexpr uint32_t PlayerWantedRecord = 0x5F4; // pointer to the wanted record

// ---- Vehicle record -----------------------------------------------------------------------------
constexpr uint32_t VehicleStatusByte = 0x50; // uint8: bits 0-2 kept, bits 3-7 = 4 on creation
constexpr uint32_t VehicleHandling = 0x120;  // pointer to the handling record
constexpr uint32_t VehicleFlagsByte = 0x1FB; // uint8: bit 2 set on creation
constexpr uint32_t VehicleHealth = 0x204;    // float health
constexpr uint32_t VehicleLock = 0x230;      // int32 lock state

// ---- Handling record ----------------------------------------------------------------------------
constexpr uint32_t HandlingDefaultMass = 0x04; // float mass the vehicle's model is made with

// ---- Weapon information record ------------------------------------------------------------------
constexpr uint32_t WeaponInfoModel = 0x54; // int32 model number of the weapon

// ---- Script record ------------------------------------------------------------------------------
constexpr uint32_t ScriptMissionByte = 0x7A; // uint8, 1 for a mission script
constexpr uint32_t ScriptActiveByte = 0x85;  // uint8, set to 1 when started from the console

// ---- Mission script file ------------------------------------------------------------------------
constexpr uint32_t MissionBufferSize = 35000;     // bytes read into the mission buffer
constexpr int32_t MissionScriptAddress = 0x370E8; // where the loaded mission's code starts
// Entries in the host's mission offsets table. Indices outside it are refused; the stand-in's
// table has the same length.
constexpr int32_t MissionCount = 128;
