// Tests of the stand-in host on its own, without the plug-in: a build booted with the sample game
// folder, and a host routine called at its reference address as the build places it.
#pragma once

#include "sim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pqtest {

inline const std::string kGameDir = std::string(PQ_SOURCE_DIR) + "/sim/gamedir";

template <class Function> Function HostFunction(int build, uint32_t reference) {
    return reinterpret_cast<Function>(static_cast<uintptr_t>(sim::Translate(build, reference)));
}

inline void BootOrFail(int build, const std::string& gameDir = kGameDir) {
    std::string error;
    ASSERT_TRUE(sim::Boot(build, gameDir, &error)) << error;
}

// Host routines as the tests call them, by their conventions.
using GetRecord = uint32_t (*)();
using SetLevel = void(__attribute__((thiscall)) *)(uint32_t, int);
using RecordFloat = float(__attribute__((thiscall)) *)(uint32_t);
using LookupText = const uint16_t*(__attribute__((thiscall)) *)(uint32_t, const char*);
using Scan = int (*)(const char*, const char*, ...);
using Print = int (*)(char*, const char*, ...);
using Ground = float (*)(float, float);
using GroundBelow = float (*)(float, float, float, void*);
using Heading = float (*)();

} // namespace pqtest
