// A host that answers null where a record is expected (no pad record, no weapon information, no
// free script record, a vehicle without a handling record): the plug-in does nothing then.
#include "support/host_fixture.h"

using namespace pqtest;

namespace {

class HostNulls : public ConsoleHost {};

constexpr uint16_t kPadLockBit = 0x0004;

} // namespace

// Each command, with the host's answer null, shows nothing and changes nothing; once the host
// answers again the same command works.
TEST_F(HostNulls, CommandsDoNothingWhenTheHostAnswersNull) {
    sim::SetVehiclePresent(true);
    struct Case {
        const char* command;
        void (*makeNull)(bool null);
        int (*count)(); // something the command changes when it works
    };
    const Case cases[] = {
        {"WEAPON GIVE PEBBLEGUN 5", [](bool null) { sim::ReturnNullFrom("GetWeaponInfo", null); },
         [] { return static_cast<int>(sim::GetPlayer().weapons.size()); }},
        {"MISSION 2", [](bool null) { sim::ReturnNullFrom("StartScript", null); },
         [] { return static_cast<int>(sim::Scripts().size()) + sim::GetWorld().missionFlag; }},
        {"CAR MASS RESET",
         [](bool null) { EXPECT_TRUE(sim::SetVehicleField("handling", null ? 0 : 1)); },
         [] { return static_cast<int>(sim::GetVehicle().mass); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sim::SetVehicleField("mass", 1.0));
        const int before = c.count();
        c.makeNull(true);
        EXPECT_EQ(Say(c.command), kNothing) << c.command;
        EXPECT_EQ(c.count(), before) << c.command;
        c.makeNull(false);
        EXPECT_EQ(Say(c.command), kAccepted) << c.command;
        EXPECT_NE(c.count(), before) << c.command;
    }
    // No model was requested for a weapon the host had no information on.
    sim::ReturnNullFrom("GetWeaponInfo", true);
    sim::ClearCallLog();
    Say("WEAPON GIVE FIREBRAND 1");
    EXPECT_TRUE(sim::CallsNamed("RequestModel").empty());
}

// Without a pad record the console still opens, draws and closes; the lock is taken and given back
// on the first frame the host has a pad record again.
TEST_F(HostNulls, PadLockWaitsForAPadRecord) {
    Toggle(); // closed, lock released
    sim::SetPadWord(0);
    sim::ReturnNullFrom("GetInputPad", true);
    Toggle();
    EXPECT_EQ(DrawnCommandLine(), "");
    EXPECT_EQ(sim::PadWord(), 0);
    sim::ReturnNullFrom("GetInputPad", false);
    sim::PassFrame();
    EXPECT_EQ(sim::PadWord(), kPadLockBit);
    sim::ReturnNullFrom("GetInputPad", true);
    Toggle();
    EXPECT_EQ(DrawnCommandLine(), "<closed>");
    EXPECT_EQ(sim::PadWord(), kPadLockBit);
    sim::ReturnNullFrom("GetInputPad", false);
    sim::PassFrame();
    EXPECT_EQ(sim::PadWord(), 0);
}
