// Call gates: each host function called by name with the host's own convention, through the
// address in its binding slot; and typed access to the bound host variables.
#pragma once

#include "host/bindings.h"

#define HOST_THISCALL __attribute__((thiscall))

template <typename Function> Function HostFunction(HostSlot slot) {
    return reinterpret_cast<Function>(HostBindingTable[slot]);
}

template <typename Type> Type& HostVariable(HostSlot slot) {
    return *reinterpret_cast<Type*>(HostBindingTable[slot]);
}

using HostFile = int32_t; // the host's file handle, 0 when a file could not be opened

// ---- Text and files -----------------------------------------------------------------------------
template <typename... Fields> int ScanFormatted(const char* text, const char* format, Fields... f) {
    return HostFunction<int (*)(const char*, const char*, ...)>(SlotScanFormatted)(text, format,
                                                                                   f...);
}
template <typename... Values> int PrintFormatted(char* buffer, const char* format, Values... v) {
    return HostFunction<int (*)(char*, const char*, ...)>(SlotPrintFormatted)(buffer, format, v...);
}
inline int CompareText(const char* a, const char* b) {
    return HostFunction<int (*)(const char*, const char*)>(SlotCompareText)(a, b);
}
inline HostFile OpenFile(const char* path, const char* mode) {
    return HostFunction<HostFile (*)(const char*, const char*)>(SlotOpenFile)(path, mode);
}
inline bool ReadFileLine(HostFile file, char* buffer, int size) {
    return HostFunction<uint8_t (*)(HostFile, char*, int)>(SlotReadFileLine)(file, buffer, size);
}
inline void ReadFileBlock(HostFile file, void* buffer, int count) {
    HostFunction<int (*)(HostFile, void*, int)>(SlotReadFileBlock)(file, buffer, count);
}
inline void SeekFile(HostFile file, int32_t offset, int origin) {
    HostFunction<int (*)(HostFile, int32_t, int)>(SlotSeekFile)(file, offset, origin);
}
inline void CloseFile(HostFile file) {
    HostFunction<void (*)(HostFile)>(SlotCloseFile)(file);
}
inline void SetFileDirectory(const char* directory) {
    HostFunction<void (*)(const char*)>(SlotSetFileDirectory)(directory);
}
inline const char16_t* LookupText(void* textTable, const char* key) {
    using Method = const char16_t*(HOST_THISCALL*)(void*, const char*);
    return HostFunction<Method>(SlotLookupText)(textTable, key);
}

// ---- On-screen output ---------------------------------------------------------------------------
inline void ShowMessageBox(const char16_t* text, int a, int b) {
    HostFunction<void (*)(const char16_t*, int, int)>(SlotShowMessageBox)(text, a, b);
}
inline void ShowTimedText(const char16_t* text, int milliseconds, int c) {
    HostFunction<void (*)(const char16_t*, int, int)>(SlotShowTimedText)(text, milliseconds, c);
}
inline void ResetTextState1() {
    HostFunction<void (*)()>(SlotResetTextState1)();
}
inline void ResetTextState2() {
    HostFunction<void (*)()>(SlotResetTextState2)();
}
inline void ResetTextState3() {
    HostFunction<void (*)()>(SlotResetTextState3)();
}
inline void ResetTextState4() {
    HostFunction<void (*)()>(SlotResetTextState4)();
}
inline void SetTextScale(float x, float y) {
    HostFunction<void (*)(float, float)>(SlotSetTextScale)(x, y);
}
inline void SetTextOptionA(int value) {
    HostFunction<void (*)(int)>(SlotSetTextOptionA)(value);
}
inline void SetTextColour(const uint8_t* colour) {
    HostFunction<void (*)(const uint8_t*)>(SlotSetTextColour)(colour);
}
inline void SetTextOptionB(int value) {
    HostFunction<void (*)(int)>(SlotSetTextOptionB)(value);
}
inline void SetTextSecondColour(const uint8_t* colour) {
    HostFunction<void (*)(const uint8_t*)>(SlotSetTextSecondColour)(colour);
}
inline void PrintTextAt(float x, float y, const char16_t* text) {
    HostFunction<void (*)(float, float, const char16_t*)>(SlotPrintTextAt)(x, y, text);
}
inline uint8_t* GetInputPad(int pad) {
    return HostFunction<uint8_t* (*)(int)>(SlotGetInputPad)(pad);
}

// ---- Player, vehicle, ground --------------------------------------------------------------------
inline uint8_t* GetPlayerCharacter() {
    return HostFunction<uint8_t* (*)()>(SlotGetPlayerCharacter)();
}
inline uint8_t* GetPlayerVehicle() {
    return HostFunction<uint8_t* (*)()>(SlotGetPlayerVehicle)();
}
inline float GetPlayerHeading() {
    return HostFunction<float (*)()>(SlotGetPlayerHeading)();
}
inline void SetHeading(void* placement, float angle) {
    HostFunction<void(HOST_THISCALL*)(void*, float)>(SlotSetHeading)(placement, angle);
}
inline void SetWantedLevel(void* wanted, int level) {
    HostFunction<void(HOST_THISCALL*)(void*, int)>(SlotSetWantedLevel)(wanted, level);
}
inline void SetMaximumWantedLevel(void* wanted, int level) {
    HostFunction<void(HOST_THISCALL*)(void*, int)>(SlotSetMaximumWantedLevel)(wanted, level);
}
inline void LoadAreaAt(const float* point) {
    HostFunction<void (*)(const float*)>(SlotLoadAreaAt)(point);
}
inline float FindGroundHeight(float x, float y) {
    return HostFunction<float (*)(float, float)>(SlotFindGroundHeight)(x, y);
}
inline float FindGroundHeightBelow(float x, float y, float z, void* none) {
    return HostFunction<float (*)(float, float, float, void*)>(SlotFindGroundHeightBelow)(x, y, z,
                                                                                          none);
}

// ---- Models, vehicles, weapons ------------------------------------------------------------------
inline void RequestModel(int model, int flag) {
    HostFunction<void (*)(int, int)>(SlotRequestModel)(model, flag);
}
inline void LoadRequestedModels(int value) {
    HostFunction<void (*)(int)>(SlotLoadRequestedModels)(value);
}
inline void ReleaseModel(int model) {
    HostFunction<void (*)(int)>(SlotReleaseModel)(model);
}
inline bool IsVehicleKind1(int model) {
    return HostFunction<uint8_t (*)(int)>(SlotIsVehicleKind1)(model);
}
inline bool IsVehicleKind2(int model) {
    return HostFunction<uint8_t (*)(int)>(SlotIsVehicleKind2)(model);
}
inline bool IsVehicleKind3(int model) {
    return HostFunction<uint8_t (*)(int)>(SlotIsVehicleKind3)(model);
}
inline void* HostAllocate(uint32_t size) {
    return HostFunction<void* (*)(uint32_t)>(SlotHostAllocate)(size);
}
using VehicleConstructor = uint8_t*(HOST_THISCALL*)(void*, int, int);
inline uint8_t* ConstructVehicleKind1(void* memory, int model, int flag) {
    return HostFunction<VehicleConstructor>(SlotConstructVehicleKind1)(memory, model, flag);
}
inline uint8_t* ConstructVehicleKind2(void* memory, int model, int flag) {
    return HostFunction<VehicleConstructor>(SlotConstructVehicleKind2)(memory, model, flag);
}
inline uint8_t* ConstructVehicleKind3(void* memory, int model, int flag) {
    return HostFunction<VehicleConstructor>(SlotConstructVehicleKind3)(memory, model, flag);
}
inline float GetBaseHeight(void* vehicle) {
    return HostFunction<float(HOST_THISCALL*)(void*)>(SlotGetBaseHeight)(vehicle);
}
inline void AddToWorld(void* entity) {
    HostFunction<void (*)(void*)>(SlotAddToWorld)(entity);
}
inline uint8_t* GetWeaponInfo(int type) {
    return HostFunction<uint8_t* (*)(int)>(SlotGetWeaponInfo)(type);
}
inline void GiveWeapon(void* player, int type, int ammo, int flag) {
    HostFunction<void(HOST_THISCALL*)(void*, int, int, int)>(SlotGiveWeapon)(player, type, ammo,
                                                                             flag);
}
inline void SetAmmo(void* player, int type, int amount) {
    HostFunction<void(HOST_THISCALL*)(void*, int, int)>(SlotSetAmmo)(player, type, amount);
}
inline void GrantAmmo(void* player, int type, int amount) {
    HostFunction<void(HOST_THISCALL*)(void*, int, int)>(SlotGrantAmmo)(player, type, amount);
}
inline void ForceWeather(int type) {
    HostFunction<void (*)(int)>(SlotForceWeather)(type);
}

// ---- Variables ----------------------------------------------------------------------------------
inline void* TextTable() {
    return reinterpret_cast<void*>(HostBindingTable[SlotTextTable]);
}
inline uint8_t* DisplayInfo() {
    return &HostVariable<uint8_t>(SlotDisplayInfo);
}
inline uint32_t& TimeMilliseconds() {
    return HostVariable<uint32_t>(SlotTimeMilliseconds);
}
inline uint8_t& ClockHours() {
    return HostVariable<uint8_t>(SlotClockHours);
}
inline uint8_t& ClockMinutes() {
    return HostVariable<uint8_t>(SlotClockMinutes);
}
inline float& TimeScale() {
    return HostVariable<float>(SlotTimeScale);
}
inline int16_t& ForcedWeather() {
    return HostVariable<int16_t>(SlotForcedWeather);
}
inline int32_t& CurrentArea() {
    return HostVariable<int32_t>(SlotCurrentArea);
}
inline int32_t& MaximumWantedLevel() {
    return HostVariable<int32_t>(SlotMaximumWantedLevel);
}
