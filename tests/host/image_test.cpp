// The host image of each build, without the plug-in: the probe, the sites and the stubs at their
// translated addresses, the map of what Boot places, and the calling conventions behind the stubs.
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

// ---- Host image of each build ------------------------------------------------------------------

class EachBuild : public ::testing::TestWithParam<int> {};

TEST_P(EachBuild, PlacesProbeSitesAndStubsAtTranslatedAddresses) {
    const int build = GetParam();
    BootOrFail(build);
    EXPECT_EQ(sim::CurrentBuild(), build);

    const uint32_t probes[] = {sim::kUnknownProbe, 0xFFE8874C, 0x0000CC24, 0xFFE8885C,
                               0xFFE8875C,         0x0000DC24, 0x2710C781};
    uint32_t probe = 0;
    for (int i = 3; i >= 0; --i)
        probe = probe << 8 | sim::ByteAt(sim::kProbeAddress + i);
    EXPECT_EQ(probe, probes[build]);

    for (sim::Site site : {sim::kFrameSite, sim::kKeySite, sim::kStartSite}) {
        uint32_t at = sim::SiteAddress(site);
        EXPECT_EQ(at, sim::Translate(build, sim::kSiteReference[site]));
        EXPECT_EQ(sim::ByteAt(at), static_cast<uint8_t>(sim::Branch::kCall)) << "site " << site;
        EXPECT_EQ(sim::SiteTarget(site), sim::HostSiteTarget(site)) << "site " << site;
        EXPECT_EQ(sim::PageProtection(at), sim::kPageExecuteRead);
    }
    // ShowMessageBox and StartScript: a 5-byte jump at the function's place.
    for (uint32_t reference : {0x55BFC0u, 0x450270u})
        EXPECT_EQ(sim::ByteAt(sim::Translate(build, reference)),
                  static_cast<uint8_t>(sim::Branch::kJump))
            << std::hex << reference;
    EXPECT_EQ(sim::PageProtection(sim::Translate(build, 0xA10B6B)), sim::kPageReadWrite);

    // The host's own code runs through each site and returns its target's result.
    EXPECT_EQ(sim::PassFrame(), sim::kFrameTargetResult);
    EXPECT_EQ(sim::PassKey(sim::keys::kEnter), sim::kKeyTargetResult);
    EXPECT_EQ(sim::PassGameStart(), sim::kStartTargetResult);
    sim::PassKey(-7);
    sim::PassFrame();
    sim::PassCounts counts = sim::HostTargetsReached();
    EXPECT_EQ(counts.frames, 2);
    EXPECT_EQ(counts.keys, 2);
    EXPECT_EQ(counts.starts, 1);
    EXPECT_EQ(counts.lastKeyCode, -7);
}

// The map holds what Boot places, at the translated address: rows at the tables' edges (a
// site whose range builds 4 and 6 shift their own way, an odd offset, build 4 leaving the upper
// code alone, build 3's own high table) and what no build moves.
TEST(HostMap, PlacesEachEntryWhereItsBuildHasIt) {
    struct Row {
        const char* name;
        sim::MapEntry::Kind kind;
        uint32_t reference, size;
        uint32_t byBuild[7]; // builds 0 to 6
    };
    using Entry = sim::MapEntry;
    const Row rows[] = {
        {"key call site",
         Entry::kCallSite,
         0x602528,
         5,
         {0x602528, 0x602528, 0x602508, 0x602468, 0x602528, 0x6024F8, 0x602148}},
        {"start call site",
         Entry::kCallSite,
         0x4A4F28,
         5,
         {0x4A4F28, 0x4A4F28, 0x4A4F48, 0x4A4F48, 0x4A4F38, 0x4A4F38, 0x4A4DF5}},
        {"PrintTextAt",
         Entry::kFunction,
         0x551040,
         5,
         {0x551040, 0x551040, 0x551060, 0x551060, 0x551040, 0x551040, 0x550F30}},
        {"SetFileDirectory",
         Entry::kFunction,
         0x48E030,
         5,
         {0x48E030, 0x48E030, 0x48E040, 0x48E040, 0x48E040, 0x48E040, 0x48DF20}},
        {"MissionFlag",
         Entry::kVariable,
         0xA10B7A,
         1,
         {0xA10B7A, 0xA10B7A, 0xA10B83, 0xA10B83, 0xA10B7A, 0xA10B83, 0xA0FB84}},
        {"build probe",
         Entry::kProbe,
         0x6339D0,
         4,
         {0x6339D0, 0x6339D0, 0x6339D0, 0x6339D0, 0x6339D0, 0x6339D0, 0x6339D0}},
        // After the records booted before it, each followed by its guard bytes.
        {"player character",
         Entry::kRecord,
         0x880180,
         0x600,
         {0x880180, 0x880180, 0x880180, 0x880180, 0x880180, 0x880180, 0x880180}},
    };
    for (int build = 0; build <= 6; ++build) {
        BootOrFail(build);
        const std::vector<sim::MapEntry> map = sim::HostMap(build);
        for (const Row& row : rows) {
            auto found = std::find_if(map.begin(), map.end(),
                                      [&](const Entry& entry) { return entry.name == row.name; });
            ASSERT_NE(found, map.end()) << row.name;
            EXPECT_EQ(found->kind, row.kind) << row.name;
            EXPECT_EQ(found->reference, row.reference) << row.name;
            EXPECT_EQ(found->size, row.size) << row.name;
            EXPECT_EQ(found->address, row.byBuild[build]) << row.name << " build " << build;
            EXPECT_EQ(sim::AddressOf(build, row.name), row.byBuild[build]) << row.name;
        }
        EXPECT_EQ(sim::AddressOf(build, "printtextat"), 0u);
        // What the map says is where Boot put it: a jump at each function, a CALL at each site.
        for (const Entry& entry : map) {
            const bool branch = entry.kind == Entry::kFunction || entry.kind == Entry::kCallSite;
            if (!branch)
                continue;
            const sim::Branch kind =
                entry.kind == Entry::kFunction ? sim::Branch::kJump : sim::Branch::kCall;
            EXPECT_EQ(sim::ByteAt(entry.address), static_cast<uint8_t>(kind))
                << entry.name << " build " << build;
        }
    }
}

TEST_P(EachBuild, UnloadPutsTheHostsCallsBack) {
    const int build = GetParam();
    BootOrFail(build);
    uint32_t key = sim::SiteAddress(sim::kKeySite);
    for (uint32_t i = 0; i < 5; ++i)
        sim::PokeByte(key + i, 0x90);
    EXPECT_EQ(sim::SiteTarget(sim::kKeySite), 0u);
    sim::UnloadPlugin();
    EXPECT_EQ(sim::SiteTarget(sim::kKeySite), sim::HostSiteTarget(sim::kKeySite));
    EXPECT_EQ(sim::PageProtection(key), sim::kPageExecuteRead);
    EXPECT_EQ(sim::PassKey(32), sim::kKeyTargetResult);
}

INSTANTIATE_TEST_SUITE_P(Builds, EachBuild, ::testing::Range(0, 7));

TEST(Boot, RefusesABuildThatDoesNotExist) {
    std::string error;
    EXPECT_FALSE(sim::Boot(7, kGameDir, &error));
    EXPECT_NE(error.find("7"), std::string::npos) << error;
}

// ---- Calling conventions behind the stubs ------------------------------------------------------

std::string Narrow(const uint16_t* text) {
    std::string out;
    while (*text)
        out += static_cast<char>(*text++);
    return out;
}

TEST_P(EachBuild, StubsKeepTheHostsConventions) {
    const int build = GetParam();
    BootOrFail(build);
    sim::SetPlayerHeading(2.5f);
    sim::SetVehiclePresent(true);
    ASSERT_TRUE(sim::SetVehicleField("model", 140));

    // thiscall: the object in ECX, arguments removed by the callee.
    uint32_t player = HostFunction<GetRecord>(build, 0x4BC120)();
    ASSERT_NE(player, 0u);
    uint32_t wanted = *reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(player + 0x5F4));
    HostFunction<SetLevel>(build, 0x4D1F80)(wanted, 3);
    HostFunction<SetLevel>(build, 0x4D1E90)(wanted, 5);
    EXPECT_EQ(sim::GetPlayer().wantedLevel, 3);
    EXPECT_EQ(sim::GetPlayer().maxWantedLevel, 5);
    EXPECT_EQ(sim::GetWorld().maxWanted, 5);

    uint32_t table = sim::Translate(build, 0x94B220);
    auto lookup = HostFunction<LookupText>(build, 0x584F30);
    EXPECT_EQ(Narrow(lookup(table, "FENWICK")), "Fenwick Estate");
    EXPECT_EQ(Narrow(lookup(table, "NOSUCHKEY")), "NOSUCHKEY");

    // Variadic cdecl: every pushed pointer and double arrives.
    char words[9][16] = {};
    int converted = HostFunction<Scan>(build, 0x64A730)(
        "a b c d e f g h i", "%15s %15s %15s %15s %15s %15s %15s %15s %15s", words[0], words[1],
        words[2], words[3], words[4], words[5], words[6], words[7], words[8]);
    EXPECT_EQ(converted, 9);
    EXPECT_STREQ(words[8], "i");
    char line[64];
    HostFunction<Print>(build, 0x648C10)(line, "Time scale: %.3f %d", 0.5, -4);
    EXPECT_STREQ(line, "Time scale: 0.500 -4");

    // Float results on the x87 stack, from cdecl and thiscall routines.
    EXPECT_FLOAT_EQ(HostFunction<Ground>(build, 0x4D5540)(300.0f, -400.0f),
                    sim::GroundHeight(300.0f, -400.0f));
    sim::SetGroundBelowOffset(-6.0f);
    EXPECT_FLOAT_EQ(HostFunction<GroundBelow>(build, 0x4D53A0)(300.0f, -400.0f, 50.0f, nullptr),
                    sim::GroundHeight(300.0f, -400.0f) - 6.0f);
    EXPECT_FLOAT_EQ(HostFunction<Heading>(build, 0x4BBF70)(), 2.5f);
    uint32_t vehicle = HostFunction<GetRecord>(build, 0x4BC1E0)();
    EXPECT_FLOAT_EQ(HostFunction<RecordFloat>(build, 0x487D10)(vehicle),
                    sim::GetVehicle().baseHeight);

    EXPECT_EQ(sim::CallsNamed("SetWantedLevel"),
              std::vector<std::string>{"SetWantedLevel(wanted, 3)"});
    EXPECT_EQ(sim::CallsNamed("PrintFormatted"),
              std::vector<std::string>{"PrintFormatted(\"Time scale: %.3f %d\")"});
    EXPECT_EQ(sim::CallsNamed("GetBaseHeight"), std::vector<std::string>{"GetBaseHeight(vehicle)"});
    EXPECT_EQ(sim::CallsNamed("LookupText").front(), "LookupText(texttable, \"FENWICK\")");
}

} // namespace
