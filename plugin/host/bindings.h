// The binding table: one slot per host function or variable the plug-in knows, holding its address
// in the running build. Filled once at load; gates.h reads it.
#pragma once

#include "host/host_layout.h"

// Slots of the 58 bound entities the plug-in uses; the 106 bound but unused follow them.
enum HostSlot : int {
    SlotScanFormatted,
    SlotPrintFormatted,
    SlotCompareText,
    SlotOpenFile,
    SlotReadFileLine,
    SlotReadFileBlock,
    SlotSeekFile,
    SlotCloseFile,
    SlotSetFileDirectory,
    SlotLookupText,
    SlotShowMessageBox,
    SlotShowTimedText,
    SlotResetTextState1,
    SlotResetTextState2,
    SlotResetTextState3,
    SlotResetTextState4,
    SlotSetTextScale,
    SlotSetTextOptionA,
    SlotSetTextColour,
    SlotSetTextOptionB,
    SlotSetTextSecondColour,
    SlotPrintTextAt,
    SlotGetInputPad,
    SlotGetPlayerCharacter,
    SlotGetPlayerVehicle,
    SlotGetPlayerHeading,
    SlotSetHeading,
    SlotSetWantedLevel,
    SlotSetMaximumWantedLevel,
    SlotLoadAreaAt,
    SlotFindGroundHeight,
    SlotFindGroundHeightBelow,
    SlotRequestModel,
    SlotLoadRequestedModels,
    SlotReleaseModel,
    SlotIsVehicleKind1,
    SlotIsVehicleKind2,
    SlotIsVehicleKind3,
    SlotHostAllocate,
    SlotConstructVehicleKind1,
    SlotConstructVehicleKind2,
    SlotConstructVehicleKind3,
    SlotGetBaseHeight,
    SlotAddToWorld,
    SlotGetWeaponInfo,
    SlotGiveWeapon,
    SlotSetAmmo,
    SlotGrantAmmo,
    SlotForceWeather,
    // variables
    SlotTextTable,
    SlotDisplayInfo,
    SlotTimeMilliseconds,
    SlotClockHours,
    SlotClockMinutes,
    SlotTimeScale,
    SlotForcedWeather,
    SlotCurrentArea,
    SlotMaximumWantedLevel,
    UsedSlotCount
};

constexpr int HostBindingCount = 164;

extern "C" HostAddress HostBindingTable[HostBindingCount];
extern const HostAddress BindingReferences[HostBindingCount];

// Translates every reference address into its slot. Runs once at load, before the hooks go in.
// While the build is unknown each translation gives the reference address back; should a later
// one find the build, the slots bound before it are bound again in that build.
void BindHostAddresses();
// Translates the first count slots again from their reference addresses: those bound while the
// build was unknown, once a later translation has found it (each is thus translated once in it).
void RebindHostAddresses(int count);
