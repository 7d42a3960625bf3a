// Commands on the vehicle the player is in: health, mass and its default, lock state, and
// position with ground placement and the player's heading.
#include "support/host_fixture.h"

using namespace pqtest;

namespace {

class VehicleCommands : public ConsoleHost {
  protected:
    void SetUp() override {
        ConsoleHost::SetUp();
        sim::SetVehiclePresent(true);
    }
};

} // namespace

TEST_F(VehicleCommands, SetsAndGetsTheVehiclesFields) {
    struct Case {
        const char* set;
        const char* get;
        const char* reply;
    };
    const Case cases[] = {
        {"CAR HEALTH SET 650.5", "CAR HEALTH GET", "Vehicle health: 650.500"},
        {"CAR MASS SET 1400", "CAR MASS GET", "Vehicle mass: 1400.000"},
        {"CAR LOCK SET -3", "CAR LOCK GET", "Vehicle lock state: -3"},
        {"CAR COORDS SET 5 6 7", "CAR COORDS GET", "Car coordinates: 5.000 6.000 7.000"},
        {"CAR COORDINATES SET 8 9 10", "CAR COORDINATES GET",
         "Car coordinates: 8.000 9.000 10.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Say(c.set), kAccepted) << c.set;
        EXPECT_EQ(Say(c.get), kAccepted) << c.get;
        EXPECT_EQ(LastTimedText(), c.reply) << c.get;
    }
    const sim::Vehicle v = sim::GetVehicle();
    EXPECT_FLOAT_EQ(v.health, 650.5f);
    EXPECT_EQ(v.lock, -3);
    EXPECT_FLOAT_EQ(v.z, 10.0f);
}

// The default comes from the vehicle's handling record, not from a fixed number.
TEST_F(VehicleCommands, MassResetRestoresTheHandlingDefault) {
    ASSERT_TRUE(sim::SetVehicleField("defaultMass", 1234.5));
    EXPECT_EQ(Say("CAR MASS SET 1"), kAccepted);
    EXPECT_EQ(Say("CAR MASS RESET now"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetVehicle().mass, 1234.5f);
}

TEST_F(VehicleCommands, PlacesOnTheGroundFacingWhereThePlayerFaced) {
    sim::SetPlayerHeading(0.75f);
    ASSERT_TRUE(sim::SetVehicleField("heading", 2.0));
    EXPECT_EQ(Say("CAR COORDINATES SET 10 20 -100"), kAccepted);
    const sim::Vehicle v = sim::GetVehicle();
    EXPECT_FLOAT_EQ(v.x, 10.0f);
    EXPECT_FLOAT_EQ(v.y, 20.0f);
    EXPECT_FLOAT_EQ(v.z, sim::GroundHeight(10.0f, 20.0f) + v.baseHeight);
    EXPECT_FLOAT_EQ(v.heading, 0.75f);
    EXPECT_EQ(sim::AreasLoaded().size(), 1u);
    EXPECT_EQ(sim::CallsNamed("GetPlayerHeading").size(), 1u);
}

TEST_F(VehicleCommands, RefuseSilently) {
    const sim::Vehicle before = sim::GetVehicle();
    for (const char* line : {"CAR HEALTH SET BROKEN", "CAR LOCK SET", "CAR MASS SET ?",
                             "CAR COORDS SET 1 2", "CAR COORDINATES SET harbour"}) {
        EXPECT_EQ(Say(line), kNothing) << line;
    }
    const sim::Vehicle after = sim::GetVehicle();
    EXPECT_EQ(after.health, before.health);
    EXPECT_EQ(after.x, before.x);
}

TEST_F(VehicleCommands, DoNothingOnFoot) {
    sim::SetVehiclePresent(false);
    for (const char* line : {"CAR HEALTH GET", "CAR HEALTH SET 5", "CAR MASS RESET", "CAR LOCK GET",
                             "CAR COORDS SET 1 2 3", "CAR COORDS GET"}) {
        EXPECT_EQ(Say(line), kNothing) << line;
        EXPECT_EQ(LastTimedText(), "") << line;
    }
}
