// Player commands end to end: health, armour, mass, position (typed, on the ground, by saved
// name) and the wanted level, with their reports and silent refusals.
#include "support/host_fixture.h"

#include <cmath>

using namespace pqtest;

namespace {
using PlayerCommands = ConsoleHost;
} // namespace

TEST_F(PlayerCommands, SetsStoreTheNumberAsTyped) {
    struct Case {
        const char* line;
        float sim::Player::*field;
        float value;
    };
    const Case cases[] = {
        {"PLAYER HEALTH SET 250", &sim::Player::health, 250.0f},
        {"PLAYER HEALTH SET -5", &sim::Player::health, -5.0f},
        {"PLAYER ARMOR SET 40.5", &sim::Player::armour, 40.5f},
        {"PLAYER ARMOUR SET 0", &sim::Player::armour, 0.0f},
        {"PLAYER MASS SET 1e6", &sim::Player::mass, 1e6f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Say(c.line), kAccepted) << c.line;
        EXPECT_FLOAT_EQ(sim::GetPlayer().*c.field, c.value) << c.line;
    }
    EXPECT_EQ(Say("PLAYER MASS RESET 12"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetPlayer().mass, 70.0f);
}

TEST_F(PlayerCommands, GetsReportWithTheirOwnWording) {
    ASSERT_TRUE(sim::SetPlayerField("health", 87.25));
    ASSERT_TRUE(sim::SetPlayerField("armour", 12.5));
    ASSERT_TRUE(sim::SetPlayerField("mass", 71));
    sim::SetPlayerPosition(1.5f, -2.25f, 30.0f);
    const std::pair<const char*, const char*> cases[] = {
        {"PLAYER HEALTH GET", "Player health: 87.250"},
        {"PLAYER ARMOR GET", "Player armor: 12.500"},
        {"PLAYER ARMOUR GET", "Player armour: 12.500"},
        {"PLAYER MASS GET", "Player mass: 71.000"},
        {"PLAYER COORDINATES GET", "Player coordinates: 1.500 -2.250 30.000"},
        {"PLAYER COORDS GET", "Player coordinates: 1.500 -2.250 30.000"},
        {"WANTED MAXIMUM GET", nullptr},
    };
    for (const auto& [line, reply] : cases) {
        EXPECT_EQ(Say(line), kAccepted) << line;
        if (reply != nullptr) {
            EXPECT_EQ(LastTimedText(), reply) << line;
            EXPECT_EQ(DrawnHistory()[0], reply) << line;
        }
    }
    EXPECT_EQ(LastTimedText(),
              "Maximum wanted level: " + std::to_string(sim::GetPlayer().maxWantedLevel));
    // Shown for five seconds with the host's flag 1, then acknowledged.
    sim::ClearCallLog();
    Say("PLAYER HEALTH GET");
    EXPECT_EQ(sim::CallsNamed("ShowTimedText"),
              std::vector<std::string>{"ShowTimedText(\"Player health: 87.250\", 5000, 1)"});
}

TEST_F(PlayerCommands, RefusesSilently) {
    const sim::Player before = sim::GetPlayer();
    for (const char* line :
         {"PLAYER HEALTH SET LOTS", "PLAYER HEALTH SET", "PLAYER MASS SET x1", "WANTED SET A",
          "WANTED MAXIMUM SET", "TP", "TP 10 20", "TP nowhere", "PLAYER COORDS SET 1 2 Z"}) {
        sim::ClearCallLog();
        EXPECT_EQ(Say(line), kNothing) << line;
        EXPECT_TRUE(sim::CallsNamed("SetWantedLevel").empty()) << line;
    }
    const sim::Player after = sim::GetPlayer();
    EXPECT_EQ(after.health, before.health);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.wantedLevel, before.wantedLevel);
}

// Without a player character nothing is read, written or shown, and nothing crashes: the player
// commands, and those that hand the player a weapon or place a vehicle in front of them.
TEST_F(PlayerCommands, DoNothingWithoutAPlayer) {
    sim::SetPlayerPresent(false);
    sim::ClearCallLog();
    for (const char* line :
         {"PLAYER HEALTH SET 5", "PLAYER HEALTH GET", "PLAYER ARMOUR GET", "PLAYER MASS RESET",
          "PLAYER COORDS GET", "TP 1 2 3", "TP 1 2 -100", "TP harbour", "WANTED SET 2",
          "WANTED MAXIMUM SET 4", "WEAPON GIVE PEBBLEGUN 5", "WEAPON AMMO SET PEBBLEGUN 5",
          "WEAPON AMMO GRANT PEBBLEGUN 5", "CREATE DARTMOOR"}) {
        EXPECT_EQ(Say(line), kNothing) << line;
        EXPECT_EQ(LastTimedText(), "") << line;
    }
    for (const char* routine : {"GiveWeapon", "SetAmmo", "GrantAmmo", "AddToWorld"})
        EXPECT_TRUE(sim::CallsNamed(routine).empty()) << routine;
    // The weapon's model is given back even though nobody took the weapon.
    EXPECT_EQ(sim::CallsNamed("RequestModel").size() - 1, sim::CallsNamed("ReleaseModel").size());
}

TEST_F(PlayerCommands, WantedLevelsGoToTheWantedRecord) {
    EXPECT_EQ(Say("WANTED SET 3"), kAccepted);
    EXPECT_EQ(sim::CallsNamed("SetWantedLevel"),
              std::vector<std::string>{"SetWantedLevel(wanted, 3)"});
    EXPECT_EQ(sim::GetPlayer().wantedLevel, 3);
    EXPECT_EQ(Say("WANTED MAXIMUM SET -2"), kAccepted);
    EXPECT_EQ(sim::GetPlayer().maxWantedLevel, -2);
    EXPECT_EQ(Say("WANTED MAXIMUM GET"), kAccepted);
    EXPECT_EQ(LastTimedText(), "Maximum wanted level: -2");
}

TEST_F(PlayerCommands, TeleportsToTypedCoordinatesOrOntoTheGround) {
    EXPECT_EQ(Say("TP 10 20 -99.9"), kAccepted);
    sim::Player p = sim::GetPlayer();
    EXPECT_FLOAT_EQ(p.x, 10.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);
    EXPECT_FLOAT_EQ(p.z, -99.9f);
    EXPECT_TRUE(sim::AreasLoaded().empty());

    sim::ClearCallLog();
    EXPECT_EQ(Say("PLAYER COORDINATES SET 300 -400 -100"), kAccepted);
    p = sim::GetPlayer();
    EXPECT_FLOAT_EQ(p.x, 300.0f);
    EXPECT_FLOAT_EQ(p.z, sim::GroundHeight(300.0f, -400.0f)); // the ground, nothing added
    ASSERT_EQ(sim::AreasLoaded().size(), 1u);
    EXPECT_EQ(sim::AreasLoaded()[0], std::make_pair(300.0f, -400.0f));
    // The area is loaded, models included, before the ground there is asked for.
    std::vector<std::string> order;
    for (const sim::HostCall& call : sim::Calls())
        if (call.routine == "LoadAreaAt" || call.routine == "LoadRequestedModels" ||
            call.routine == "FindGroundHeight")
            order.push_back(call.routine);
    EXPECT_EQ(order,
              (std::vector<std::string>{"LoadAreaAt", "LoadRequestedModels", "FindGroundHeight"}));
    EXPECT_EQ(sim::CallsNamed("LoadRequestedModels"),
              std::vector<std::string>{"LoadRequestedModels(0)"});

    EXPECT_EQ(Say("PLAYER COORDS SET 1 2 3 4"), kAccepted); // a fourth number is ignored
    EXPECT_FLOAT_EQ(sim::GetPlayer().z, 3.0f);
}

// The sample file holds harbour and lighthouse, then quarry and summit in a second section.
TEST_F(PlayerCommands, TeleportsToASavedLocationByName) {
    EXPECT_EQ(Say("TP lighthouse"), kAccepted);
    sim::Player p = sim::GetPlayer();
    EXPECT_FLOAT_EQ(p.x, 1250.0f);
    EXPECT_FLOAT_EQ(p.y, -340.25f);
    EXPECT_FLOAT_EQ(p.z, 42.0f);
    EXPECT_EQ(Say("PLAYER COORDS SET summit trailing words"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetPlayer().z, 188.5f);
    EXPECT_EQ(Say("TP LIGHTHOUSE"), kNothing); // names are compared exactly
}
