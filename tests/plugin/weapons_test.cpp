// Weapon commands end to end: a catalogue name to a host weapon type by its row, the host calls
// each command makes in order, and the refusals.
#include "support/host_fixture.h"

#include <algorithm>

using namespace pqtest;

namespace {

// The sample catalogue's weapon rows: 0 FIST, 1 KNUCKLES (field 3 MELEE), 18 FIREBRAND,
// 32 WRENCH, 33 SPYGLASS, 35 TEAPOT, 36 BULB.
class Weapons : public ConsoleHost {
  protected:
    int32_t GivenType(const std::string& name) {
        sim::ClearCallLog();
        if (Say("WEAPON GIVE " + name + " 5") != kAccepted)
            return -1;
        auto calls = sim::CallsNamed("GiveWeapon");
        return calls.size() == 1 ? std::stoi(calls[0].substr(calls[0].find(", ") + 2)) : -2;
    }
};

} // namespace

TEST_F(Weapons, RowsMapToTheHostsWeaponTypes) {
    const std::pair<const char*, int32_t> cases[] = {
        {"KNUCKLES", 1}, {"MELEE", 1},     {"9", 9},       {"RIVETER", 14}, {"FIREBRAND", 27},
        {"WRENCH", 33},  {"SPYGLASS", 13}, {"BULB", 33},   {"FIST", -1},    {"TEAPOT", -1},
        {"UNARMED", -1}, {"knuckles", -1}, {"NOSUCH", -1},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(GivenType(name), type) << name;
}

// Every row of the sample catalogue by its first word (the row number): the whole table, since one
// wrong entry hands the player another weapon. Type 0 (rows 0 and 35) is refused.
TEST_F(Weapons, EveryRowGivesItsOwnWeaponType) {
    const int32_t typeOfRow[37] = {-1, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                   14, 15, 16, 17, 18, 27, 19, 20, 21, 26, 22, 23, 24,
                                   25, 28, 29, 30, 31, 32, 33, 13, 36, -1, 33};
    for (int row = 0; row < 37; ++row)
        EXPECT_EQ(GivenType(std::to_string(row)), typeOfRow[row]) << "row " << row;
}

TEST_F(Weapons, EachCommandCallsTheHostInItsOrder) {
    auto weaponCalls = [] {
        std::vector<std::string> calls;
        for (const std::string& call : sim::CallLog()) {
            for (const char* name : {"GetPlayerCharacter(", "SetAmmo(", "GrantAmmo(",
                                     "GetWeaponInfo(", "RequestModel(", "LoadRequestedModels(",
                                     "GiveWeapon(", "ReleaseModel(", "ShowMessageBox("}) {
                if (call.rfind(name, 0) == 0)
                    calls.push_back(call);
            }
        }
        return calls;
    };
    const std::string accepted = "ShowMessageBox(\"Input accepted\", 1, 0)";
    sim::ClearCallLog();
    Say("WEAPON GIVE FIREBRAND 0");
    EXPECT_EQ(weaponCalls(), std::vector<std::string>(
                                 {"GetWeaponInfo(27)", "RequestModel(327, 1)",
                                  "LoadRequestedModels(0)", "GetPlayerCharacter()",
                                  "GiveWeapon(player, 27, 0, 1)", "ReleaseModel(327)", accepted}));
    sim::ClearCallLog();
    Say("WEAPON AMMO SET FIREBRAND -4");
    EXPECT_EQ(weaponCalls(), std::vector<std::string>(
                                 {"GetPlayerCharacter()", "SetAmmo(player, 27, -4)", accepted}));
    sim::ClearCallLog();
    Say("WEAPON AMMO GRANT SPYGLASS 30");
    EXPECT_EQ(weaponCalls(), std::vector<std::string>(
                                 {"GetPlayerCharacter()", "GrantAmmo(player, 13, 30)", accepted}));
    EXPECT_TRUE(sim::ModelsLoaded().empty() ||
                std::find(sim::ModelsLoaded().begin(), sim::ModelsLoaded().end(), 327) ==
                    sim::ModelsLoaded().end());
}

TEST_F(Weapons, RefuseWithoutANameAndAnAmount) {
    for (std::string line : {"WEAPON GIVE FIREBRAND", "WEAPON GIVE", "WEAPON AMMO SET 27",
                             "WEAPON AMMO GRANT FIREBRAND many", "WEAPON GIVE FIST 10"}) {
        sim::ClearCallLog();
        EXPECT_EQ(Say(line), kNothing) << line;
        EXPECT_TRUE(sim::CallsNamed("GetWeaponInfo").empty()) << line;
    }
    // A name longer than the name buffer is cut, not written past it, and then matches nothing.
    EXPECT_EQ(Say("WEAPON GIVE " + std::string(40, 'K') + " 1"), kNothing);
    EXPECT_TRUE(sim::GetPlayer().weapons.empty());
}

TEST_F(Weapons, GiveAddsToThePlayersWeapons) {
    EXPECT_EQ(Say("WEAPON GIVE PEBBLEGUN 50"), kAccepted);
    EXPECT_EQ(Say("WEAPON AMMO GRANT PEBBLEGUN 5"), kAccepted);
    const auto weapons = sim::GetPlayer().weapons;
    ASSERT_EQ(weapons.size(), 1u);
    EXPECT_EQ(weapons[0].type, 9);
    EXPECT_EQ(weapons[0].ammo, 55);
}

// The host's ammunition is a 32-bit count that wraps around; the plug-in passes amounts as typed.
TEST_F(Weapons, AmmunitionSumsWrapAroundAtThirtyTwoBits) {
    const struct {
        const char* first;
        const char* second;
        int32_t ammo;
    } cases[] = {
        {"WEAPON GIVE PEBBLEGUN 2147483647", "WEAPON GIVE PEBBLEGUN 1", INT32_MIN},
        {"WEAPON GIVE PEBBLEGUN 2147483647", "WEAPON GIVE PEBBLEGUN 2147483647", -2},
        {"WEAPON GIVE PEBBLEGUN -2147483648", "WEAPON AMMO GRANT PEBBLEGUN -1", INT32_MAX},
        {"WEAPON GIVE PEBBLEGUN 5", "WEAPON AMMO GRANT PEBBLEGUN 2147483647", -2147483644},
    };
    for (const auto& c : cases) {
        Say("WEAPON AMMO SET PEBBLEGUN 0"); // changes nothing until the player has the weapon
        EXPECT_EQ(Say(c.first), kAccepted) << c.first;
        EXPECT_EQ(Say(c.second), kAccepted) << c.second;
        const auto weapons = sim::GetPlayer().weapons;
        ASSERT_EQ(weapons.size(), 1u);
        EXPECT_EQ(weapons[0].ammo, c.ammo) << c.first << " then " << c.second;
    }
}
