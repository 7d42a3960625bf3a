// The player's and the vehicle's fields by the host's names for them.
#include "support/host_only.h"

#include "branch.h"
#include "keys.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace pqtest;

// ---- Fields by name ----------------------------------------------------------------------------

std::vector<double> PlayerValues() {
    const sim::Player p = sim::GetPlayer();
    return {p.x,
            p.y,
            p.z,
            p.health,
            p.armour,
            p.mass,
            p.heading,
            static_cast<double>(p.wantedLevel),
            static_cast<double>(p.maxWantedLevel)};
}

std::vector<double> VehicleValues() {
    const sim::Vehicle v = sim::GetVehicle();
    return {static_cast<double>(v.model),
            v.x,
            v.y,
            v.z,
            v.health,
            v.mass,
            v.heading,
            v.defaultMass,
            static_cast<double>(v.lock),
            static_cast<double>(v.byte50),
            static_cast<double>(v.byte1FB)};
}

// A name the record has not is refused and changes nothing; a known one changes its field.
TEST(FieldsByName, UnknownNamesAreRefused) {
    BootOrFail(1);
    sim::SetVehiclePresent(true);
    for (const char* name : {"", "Health", "armor", "speed", "x ", "player.health", "lock"}) {
        const std::vector<double> before = PlayerValues();
        EXPECT_FALSE(sim::SetPlayerField(name, 5)) << name;
        EXPECT_EQ(PlayerValues(), before) << name;
    }
    for (const char* name : {"", "Model", "armour", "byte1fb", "vehicle.x", "wanted"}) {
        const std::vector<double> before = VehicleValues();
        EXPECT_FALSE(sim::SetVehicleField(name, 5)) << name;
        EXPECT_EQ(VehicleValues(), before) << name;
    }
    ASSERT_TRUE(sim::SetPlayerField("armour", 42.5));
    EXPECT_FLOAT_EQ(sim::GetPlayer().armour, 42.5f);
    ASSERT_TRUE(sim::SetVehicleField("byte1FB", 7));
    EXPECT_EQ(sim::GetVehicle().byte1FB, 7);
}

} // namespace
