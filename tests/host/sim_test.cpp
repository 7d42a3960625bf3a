// Tests of the stand-in host on its own, without the plug-in: its translation tables, the host
// image of each build, VirtualProtect, the calling conventions behind the stubs, and the files.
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

// Declared stdcall, so the callee removes its four arguments. The tests below call it directly as
// the plug-in would.
extern "C" __attribute__((stdcall)) int VirtualProtect(void* address, unsigned long size,
                                                       unsigned long newProtection,
                                                       unsigned long* oldProtection);

namespace {

// The default game folder for BootOrFail, built from the PQ_SOURCE_DIR macro that is set at
// compile time.
const std::string kGameDir = std::string(PQ_SOURCE_DIR) + "/sim/gamedir";

// Turns a reference address into the given build's address and casts it to a callable pointer,
// widening through uintptr_t. Every caller below passes the build it has just booted.
template <class Function> Function HostFunction(int build, uint32_t reference) {
    return reinterpret_cast<Function>(static_cast<uintptr_t>(sim::Translate(build, reference)));
}

// The error text that Boot fills in is streamed into the failure message. Because ASSERT_TRUE sits
// in a helper, a failed boot returns only from this helper, and the calling test goes on.
void BootOrFail(int build, const std::string& gameDir = kGameDir) {
    std::string error;
    ASSERT_TRUE(sim::Boot(build, gameDir, &error)) << error;
}

// ---- Translation -------------------------------------------------------------------------------

TEST(Translate, MapsEveryBuildAsItsTablesSay) {
    // One reference address and the address each build 0 to 6 must translate it to.
    struct Case {
        uint32_t reference;
        uint32_t byBuild[7]; // builds 0 to 6
    };
    // Builds 0 and 1 keep every reference as it is, and 0x401000 stays put in all builds. At the
    // exclusive bound, build 2 moves 0x489D0F by 4 but moves 0x489D10 by 0xD.
    const Case cases[] = {
        {0x55BFC0, {0x55BFC0, 0x55BFC0, 0x55BFE0, 0x55BFE0, 0x55BFC0, 0x55BFC0, 0x55BEB0}},
        {0x4BC120, {0x4BC120, 0x4BC120, 0x4BC140, 0x4BC140, 0x4BC130, 0x4BC130, 0x4BBFF0}},
        {0x62A140, {0x62A140, 0x62A140, 0x62A190, 0x62A0F0, 0x62A140, 0x62A180, 0x629E00}},
        {0x600FB0, {0x600FB0, 0x600FB0, 0x600FE0, 0x600F40, 0x600FB0, 0x600FD0, 0x600C20}},
        {0xA10B6B, {0xA10B6B, 0xA10B6B, 0xA10B74, 0xA10B74, 0xA10B6B, 0xA10B74, 0xA0FB75}},
        {0x6DB8E8, {0x6DB8E8, 0x6DB8E8, 0x786D44, 0x786D44, 0x6DB8E8, 0x786D44, 0x6DA8B8}},
        {0x489D0B, {0x489D0B, 0x489D0B, 0x489D0B, 0x489D0B, 0x489D0B, 0x489D0B, 0x489BEB}},
        {0x489D0C, {0x489D0C, 0x489D0C, 0x489D10, 0x489D10, 0x489D10, 0x489D10, 0x489BEC}},
        {0xA12000, {0xA12000, 0xA12000, 0xA12000, 0xA12000, 0xA12000, 0xA12000, 0xA1100A}},
        {0x401000, {0x401000, 0x401000, 0x401000, 0x401000, 0x401000, 0x401000, 0x401000}},
        // Upper bounds are exclusive: the last address keeps its range, the bound takes the next.
        {0x489D0F, {0x489D0F, 0x489D0F, 0x489D13, 0x489D13, 0x489D13, 0x489D13, 0x489BEF}},
        {0x489D10, {0x489D10, 0x489D10, 0x489D1D, 0x489D1D, 0x489D1D, 0x489D1D, 0x489BFD}},
        // Builds 3 and 5 use the shared table shifted between 0x600FB0 and 0x67E000; build 4
        // leaves everything from 0x536E5B up alone.
        {0x602528, {0x602528, 0x602528, 0x602508, 0x602468, 0x602528, 0x6024F8, 0x602148}},
        {0x536E5A, {0x536E5A, 0x536E5A, 0x536E7A, 0x536E7A, 0x536E58, 0x536E58, 0x536D4A}},
        // The last range of build 6 has no upper bound.
        {0xFFFFFFF0,
         {0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFFFF0, 0xFFFFEFFA}},
        // A result translated again moves again.
        {0x55BFE0, {0x55BFE0, 0x55BFE0, 0x55C000, 0x55C000, 0x55BFE0, 0x55BFE0, 0x55BED0}},
    };
    // Every reference is checked against every build. std::dec is needed because std::hex stays
    // set on the stream for the build number that follows.
    for (const Case& c : cases)
        for (int build = 0; build <= 6; ++build)
            EXPECT_EQ(sim::Translate(build, c.reference), c.byBuild[build])
                << std::hex << "reference 0x" << c.reference << " build " << std::dec << build;
}

// ---- Host image of each build ------------------------------------------------------------------

class EachBuild : public ::testing::TestWithParam<int> {};

// Runs once for each build from the instantiation below. It checks the probe value, the three call
// sites and the two jump stubs, then drives the host's own code through each site.
TEST_P(EachBuild, PlacesProbeSitesAndStubsAtTranslatedAddresses) {
    const int build = GetParam();
    BootOrFail(build);
    EXPECT_EQ(sim::CurrentBuild(), build);

    // The four-byte value expected at the probe address, indexed by build. Build 0 expects
    // sim::kUnknownProbe.
    const uint32_t probes[] = {sim::kUnknownProbe, 0xFFE8874C, 0x0000CC24, 0xFFE8885C,
                               0xFFE8875C,         0x0000DC24, 0x2710C781};
    uint32_t probe = 0;
    // Reads four bytes as little-endian: the highest byte comes first and each step shifts left by
    // 8. For example, bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        probe = probe << 8 | sim::ByteAt(sim::kProbeAddress + i);
    EXPECT_EQ(probe, probes[build]);

    // For each site, the address must be the translated reference and the byte there a CALL. A
    // SiteTarget equal to HostSiteTarget means the CALL still leads to the host's own target. The
    // page must also still be execute-read.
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
    // The page holding this translated reference is read-write, unlike the execute-read pages of
    // the call sites.
    EXPECT_EQ(sim::PageProtection(sim::Translate(build, 0xA10B6B)), sim::kPageReadWrite);

    // The host's own code runs through each site and returns its target's result.
    EXPECT_EQ(sim::PassFrame(), sim::kFrameTargetResult);
    EXPECT_EQ(sim::PassKey(sim::keys::kEnter), sim::kKeyTargetResult);
    EXPECT_EQ(sim::PassGameStart(), sim::kStartTargetResult);
    sim::PassKey(-7);
    sim::PassFrame();
    // Frames were passed at two points and keys at two points, so both counts are 2. lastKeyCode
    // keeps the later key, including the negative -7.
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
    // A map entry the test expects: its name, kind, reference, size and the address for each
    // build.
    struct Row {
        const char* name;
        sim::MapEntry::Kind kind;
        uint32_t reference, size;
        uint32_t byBuild[7]; // builds 0 to 6
    };
    using Entry = sim::MapEntry;
    // The key call site row matches the Translate test: build 3 puts it at 0x602468 and build 6 at
    // 0x602148. The probe and the record rows do not move in any build.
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
    // Each build is booted before its map is read, so the bytes checked further down are the ones
    // that build laid out.
    for (int build = 0; build <= 6; ++build) {
        BootOrFail(build);
        const std::vector<sim::MapEntry> map = sim::HostMap(build);
        for (const Row& row : rows) {
            auto found = std::find_if(map.begin(), map.end(),
                                      [&](const Entry& entry) { return entry.name == row.name; });
            // ASSERT ends the test here because a missing name leaves found at end(), and end()
            // must not be dereferenced below.
            ASSERT_NE(found, map.end()) << row.name;
            EXPECT_EQ(found->kind, row.kind) << row.name;
            EXPECT_EQ(found->reference, row.reference) << row.name;
            EXPECT_EQ(found->size, row.size) << row.name;
            EXPECT_EQ(found->address, row.byBuild[build]) << row.name << " build " << build;
            // Looking an entry up by name with AddressOf must agree with the address the map lists
            // for it.
            EXPECT_EQ(sim::AddressOf(build, row.name), row.byBuild[build]) << row.name;
        }
        // Name lookup is case-sensitive. The lowercase spelling finds nothing and gives 0.
        EXPECT_EQ(sim::AddressOf(build, "printtextat"), 0u);
        // What the map says is where Boot put it: a jump at each function, a CALL at each site.
        for (const Entry& entry : map) {
            // Only functions and call sites are given a branch byte. Variables, probes and records
            // are skipped.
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

// Overwrites all five bytes of the key site's CALL. SiteTarget then reads 0, and UnloadPlugin must
// restore the CALL, its host target, the execute-read page and the key path.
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

// Range is half-open, so this covers builds 0 through 6.
INSTANTIATE_TEST_SUITE_P(Builds, EachBuild, ::testing::Range(0, 7));

TEST(Boot, RefusesABuildThatDoesNotExist) {
    std::string error;
    // Build 7 lies just past the last build in the tables. Boot must fail and name the build in
    // its error.
    EXPECT_FALSE(sim::Boot(7, kGameDir, &error));
    EXPECT_NE(error.find("7"), std::string::npos) << error;
}

// ---- VirtualProtect ----------------------------------------------------------------------------

// The guard bytes after the host's records: untouched after boot; a byte written over one of them
// is reported by its address until the boot after.
TEST(Guards, ReportAWriteBetweenRecords) {
    BootOrFail(1);
    EXPECT_TRUE(sim::BrokenGuards().empty());
    const uint32_t kRecordArea = 0x880000;
    // Scans the first 0x1000 bytes of the record area for the first byte equal to 0xFD.
    uint32_t guard = kRecordArea;
    while (guard < kRecordArea + 0x1000 && sim::ByteAt(guard) != 0xFD)
        ++guard;
    ASSERT_LT(guard, kRecordArea + 0x1000u) << "no guard byte after the first record";
    // Writing three bytes past the first guard byte found must be reported at exactly that
    // address. A later boot must clear the report.
    sim::PokeByte(guard + 3, 0);
    EXPECT_EQ(sim::BrokenGuards(), std::vector<uint32_t>{guard + 3});
    BootOrFail(1);
    EXPECT_TRUE(sim::BrokenGuards().empty());
}

// A call reports only the old protection of the first page, yet it sets every page its range
// covers. For example, 0x400FFE with size 4 reaches 0x401001, so the page at 0x401000 changes as
// well.
TEST(VirtualProtect, ChangesEveryPageItTouchesAndReportsTheFirst) {
    BootOrFail(1);
    struct Case {
        const char* what;
        uint32_t address, size, protection;
        bool refused, succeeds;
        uint32_t old;
        uint32_t lastPage; // the last page that must now have the protection
    };
    // past the range starts 2 bytes before kRangeEnd and asks for 4, so it crosses the end and
    // must fail.
    const uint32_t dataPage = 0x700000, end = sim::kRangeEnd;
    const Case cases[] = {
        {"probe readable", sim::kProbeAddress, 16, sim::kPageReadWrite, false, true,
         sim::kPageExecuteRead, sim::kProbeAddress},
        {"probe back", sim::kProbeAddress, 16, sim::kPageExecuteRead, false, true,
         sim::kPageReadWrite, sim::kProbeAddress},
        {"across two pages", 0x400FFE, 4, sim::kPageExecuteReadWrite, false, true,
         sim::kPageExecuteRead, 0x401000},
        {"data page", dataPage + 8, 1, 0x02, false, true, sim::kPageReadWrite, dataPage},
        {"below the range", 0x3FF000, 16, sim::kPageReadWrite, false, false, 0, 0},
        {"past the range", end - 2, 4, sim::kPageReadWrite, false, false, 0, 0},
        {"size 0", dataPage, 0, sim::kPageExecuteRead, false, false, 0, 0},
        {"unknown protection", dataPage, 4, 0x08, false, false, 0, 0},
        {"refused", dataPage, 4, sim::kPageReadWrite, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Saved so that a failed call can be shown to leave the page's protection as it was.
        uint32_t before = sim::PageProtection(c.address);
        // Set for every case, so only the refused row is refused. The setting is cleared after the
        // loop.
        sim::RefuseProtect(c.refused);
        // A marker value: a failed call must leave old untouched.
        unsigned long old = 0xDEAD;
        int result = VirtualProtect(reinterpret_cast<void*>(static_cast<uintptr_t>(c.address)),
                                    c.size, c.protection, &old);
        EXPECT_EQ(result != 0, c.succeeds);
        // Failed calls are logged too. The size check after the loop counts every case plus the
        // null-pointer call.
        sim::ProtectCall logged = sim::ProtectLog().back();
        EXPECT_EQ(logged.address, c.address);
        EXPECT_EQ(logged.succeeded, c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(old, c.old);
            EXPECT_EQ(logged.oldProtection, c.old);
            EXPECT_EQ(sim::PageProtection(c.address), c.protection);
            EXPECT_EQ(sim::PageProtection(c.lastPage), c.protection);
        } else {
            EXPECT_EQ(old, 0xDEADul) << "nothing written on failure";
            EXPECT_EQ(sim::PageProtection(c.address), before);
        }
    }
    sim::RefuseProtect(false);
    unsigned long old = 0;
    // Without somewhere to write the old protection, the call fails. It still adds one entry to
    // the log.
    EXPECT_EQ(VirtualProtect(reinterpret_cast<void*>(dataPage), 4, sim::kPageReadWrite, nullptr),
              0);
    EXPECT_EQ(sim::ProtectLog().size(), std::size(cases) + 1);

    // A writable code page really is writable, and the host's code there still runs after it.
    uint32_t site = sim::SiteAddress(sim::kFrameSite);
    // The frame site's page is opened, and its first byte is rewritten with the CALL byte it
    // already holds. The saved protection is then restored.
    void* at = reinterpret_cast<void*>(static_cast<uintptr_t>(site));
    ASSERT_NE(VirtualProtect(at, 5, sim::kPageExecuteReadWrite, &old), 0);
    *static_cast<volatile uint8_t*>(at) = static_cast<uint8_t>(sim::Branch::kCall);
    // old goes in by value as the protection to restore and then receives the protection being
    // replaced.
    ASSERT_NE(VirtualProtect(at, 5, old, &old), 0);
    EXPECT_EQ(sim::PassFrame(), sim::kFrameTargetResult);
}

// ---- Calling conventions behind the stubs ------------------------------------------------------

using GetRecord = uint32_t (*)();
using SetLevel = void(__attribute__((thiscall)) *)(uint32_t, int);
using RecordFloat = float(__attribute__((thiscall)) *)(uint32_t);
using LookupText = const uint16_t*(__attribute__((thiscall)) *)(uint32_t, const char*);
using Scan = int (*)(const char*, const char*, ...);
using Print = int (*)(char*, const char*, ...);
using Ground = float (*)(float, float);
using GroundBelow = float (*)(float, float, float, void*);
using Heading = float (*)();

// Keeps the low byte of each 16-bit unit up to the zero terminator. That is enough to compare with
// the plain strings expected here.
std::string Narrow(const uint16_t* text) {
    std::string out;
    while (*text)
        out += static_cast<char>(*text++);
    return out;
}

TEST_P(EachBuild, StubsKeepTheHostsConventions) {
    const int build = GetParam();
    BootOrFail(build);
    // Sets the state read further down: a heading of 2.5 and a present vehicle with a model, so
    // the vehicle getter has a record to return.
    sim::SetPlayerHeading(2.5f);
    sim::SetVehiclePresent(true);
    ASSERT_TRUE(sim::SetVehicleField("model", 140));

    // thiscall: the object in ECX, arguments removed by the callee.
    uint32_t player = HostFunction<GetRecord>(build, 0x4BC120)();
    ASSERT_NE(player, 0u);
    // A 32-bit value read at offset 0x5F4 of the player record. It is passed as the thiscall
    // object of both level calls.
    uint32_t wanted = *reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(player + 0x5F4));
    HostFunction<SetLevel>(build, 0x4D1F80)(wanted, 3);
    HostFunction<SetLevel>(build, 0x4D1E90)(wanted, 5);
    // The two calls must leave level 3 and maximum 5 in the player record, and 5 in the world as
    // well.
    EXPECT_EQ(sim::GetPlayer().wantedLevel, 3);
    EXPECT_EQ(sim::GetPlayer().maxWantedLevel, 5);
    EXPECT_EQ(sim::GetWorld().maxWanted, 5);

    uint32_t table = sim::Translate(build, 0x94B220);
    // The text table's translated address is the thiscall object. An unknown key comes back as the
    // key itself.
    auto lookup = HostFunction<LookupText>(build, 0x584F30);
    EXPECT_EQ(Narrow(lookup(table, "FENWICK")), "Fenwick Estate");
    EXPECT_EQ(Narrow(lookup(table, "NOSUCHKEY")), "NOSUCHKEY");

    // Variadic cdecl: every pushed pointer and double arrives.
    char words[9][16] = {};
    // Nine buffers follow the two fixed arguments, and all nine must be filled. The ninth holding
    // "i" shows the last pushed pointer arrived. %15s leaves room for the terminator in each
    // 16-byte buffer.
    int converted = HostFunction<Scan>(build, 0x64A730)(
        "a b c d e f g h i", "%15s %15s %15s %15s %15s %15s %15s %15s %15s", words[0], words[1],
        words[2], words[3], words[4], words[5], words[6], words[7], words[8]);
    EXPECT_EQ(converted, 9);
    EXPECT_STREQ(words[8], "i");
    char line[64];
    // A double and then an int on the variadic stack. The printed line shows each was read in
    // order.
    HostFunction<Print>(build, 0x648C10)(line, "Time scale: %.3f %d", 0.5, -4);
    EXPECT_STREQ(line, "Time scale: 0.500 -4");

    // Float results on the x87 stack, from cdecl and thiscall routines.
    EXPECT_FLOAT_EQ(HostFunction<Ground>(build, 0x4D5540)(300.0f, -400.0f),
                    sim::GroundHeight(300.0f, -400.0f));
    // The offset set here is added to the ground height, giving the expected value minus 6.
    sim::SetGroundBelowOffset(-6.0f);
    EXPECT_FLOAT_EQ(HostFunction<GroundBelow>(build, 0x4D53A0)(300.0f, -400.0f, 50.0f, nullptr),
                    sim::GroundHeight(300.0f, -400.0f) - 6.0f);
    EXPECT_FLOAT_EQ(HostFunction<Heading>(build, 0x4BBF70)(), 2.5f);
    // Needs the vehicle made present above. Its record is the thiscall object whose float result
    // must equal baseHeight.
    uint32_t vehicle = HostFunction<GetRecord>(build, 0x4BC1E0)();
    EXPECT_FLOAT_EQ(HostFunction<RecordFloat>(build, 0x487D10)(vehicle),
                    sim::GetVehicle().baseHeight);

    // Object arguments print by name, such as wanted, vehicle or texttable. LookupText was called
    // twice, so only its first entry is checked.
    EXPECT_EQ(sim::CallsNamed("SetWantedLevel"),
              std::vector<std::string>{"SetWantedLevel(wanted, 3)"});
    EXPECT_EQ(sim::CallsNamed("PrintFormatted"),
              std::vector<std::string>{"PrintFormatted(\"Time scale: %.3f %d\")"});
    EXPECT_EQ(sim::CallsNamed("GetBaseHeight"), std::vector<std::string>{"GetBaseHeight(vehicle)"});
    EXPECT_EQ(sim::CallsNamed("LookupText").front(), "LookupText(texttable, \"FENWICK\")");
}

// ---- Fields by name ----------------------------------------------------------------------------

std::vector<double> PlayerValues() {
    // Snapshots every player field as a double, so one vector comparison catches a change to any
    // of them.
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

// The same kind of snapshot for the vehicle, including its integer fields.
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
    // Refused names include case variants, another spelling, a trailing space, a dotted prefix,
    // the empty name and a name the vehicle record has.
    for (const char* name : {"", "Health", "armor", "speed", "x ", "player.health", "lock"}) {
        const std::vector<double> before = PlayerValues();
        EXPECT_FALSE(sim::SetPlayerField(name, 5)) << name;
        EXPECT_EQ(PlayerValues(), before) << name;
    }
    // The vehicle refuses the player's armour and "wanted" as well as case variants. Its own
    // "byte1FB" is accepted only with that exact case.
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

// ---- Call log ----------------------------------------------------------------------------------

using Compare = int (*)(const char*, const char*);
using Transform = void (*)(float*, const float*, int, uint32_t);
using Colour = void (*)(const uint8_t*);

// Each entry keeps what the routine saw as typed fields, and prints as the log always has.
TEST(CallLog, KeepsRoutineArgumentsAndResultAsData) {
    // Two frames and one compare come before the clear. The compare takes sequence 1, so the first
    // call after the clear is number 2.
    const int build = 3;
    BootOrFail(build);
    sim::PassFrame();
    sim::PassFrame();
    HostFunction<Compare>(build, 0x642620)("x", "x");
    sim::ClearCallLog();

    uint32_t player = HostFunction<GetRecord>(build, 0x4BC120)();
    HostFunction<LookupText>(build, 0x584F30)(sim::Translate(build, 0x94B220), "FENWICK");
    // Quotes, CR LF, a control byte and a backslash must be kept raw in the argument and escaped
    // when printed. The null pointer prints as null.
    HostFunction<Compare>(build, 0x642620)("say \"hi\"\r\n\x01\\", nullptr);
    const float point[3] = {1.5f, -2.0f, 3.0f};
    float moved[3];
    // The float array prints as [1.5, -2, 3], and the address four bytes into the player record
    // prints as player.part.
    HostFunction<Transform>(build, 0x647160)(moved, point, 1, player + 4);
    const uint8_t colour[4] = {10, 20, 30, 255};
    HostFunction<Colour>(build, 0x550170)(colour);
    // The frame passed here makes the last call's frame 3, while the first five stay at 2.
    sim::PassFrame();
    HostFunction<Colour>(build, 0x550170)(nullptr);

    using Kind = sim::HostValue;
    const std::vector<sim::HostCall> calls = sim::Calls();
    // Six calls: the getter, the lookup, the compare, the transform and two colour calls. The
    // frames passed do not appear among them.
    ASSERT_EQ(calls.size(), 6u);
    const std::string printed[] = {
        "GetPlayerCharacter()",
        "LookupText(texttable, \"FENWICK\")",
        "CompareText(\"say \\\"hi\\\"\\r\\n\\x01\\\\\", null)",
        "TransformPoints([1.5, -2, 3], 1, player.part)",
        "SetTextColour(10, 20, 30, 255)",
        "SetTextColour(null)",
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Print(), printed[i]);
        EXPECT_EQ(sim::CallLog()[i], printed[i]);
        // Numbered on from before the log was cleared; frames counted since Boot.
        EXPECT_EQ(calls[i].sequence, i + 2);
        EXPECT_EQ(calls[i].frame, i < 5 ? 2 : 3) << printed[i];
    }

    EXPECT_EQ(calls[0].routine, "GetPlayerCharacter");
    EXPECT_TRUE(calls[0].arguments.empty());
    ASSERT_TRUE(calls[0].result);
    EXPECT_EQ(calls[0].result->kind, Kind::kObject);
    // An object result keeps both its address and its name.
    EXPECT_EQ(calls[0].result->integer, player);
    EXPECT_EQ(calls[0].result->text, "player");

    ASSERT_EQ(calls[1].arguments.size(), 2u);
    EXPECT_EQ(calls[1].arguments[0].kind, Kind::kObject);
    EXPECT_EQ(calls[1].arguments[0].integer, sim::Translate(build, 0x94B220));
    EXPECT_EQ(calls[1].arguments[1].kind, Kind::kText);
    EXPECT_EQ(calls[1].arguments[1].text, "FENWICK");
    ASSERT_TRUE(calls[1].result);
    EXPECT_EQ(calls[1].result->kind, Kind::kWide);
    EXPECT_EQ(calls[1].result->text, "Fenwick Estate");

    ASSERT_EQ(calls[2].arguments.size(), 2u);
    EXPECT_EQ(calls[2].arguments[0].text, "say \"hi\"\r\n\x01\\");
    // The null pointer keeps its own kind instead of empty text.
    EXPECT_EQ(calls[2].arguments[1].kind, Kind::kNull);
    ASSERT_TRUE(calls[2].result);
    EXPECT_EQ(calls[2].result->kind, Kind::kInt);
    EXPECT_EQ(calls[2].result->integer, 1);

    ASSERT_EQ(calls[3].arguments.size(), 3u);
    EXPECT_EQ(calls[3].arguments[0].floats, (std::vector<double>{1.5, -2.0, 3.0}));
    EXPECT_EQ(calls[3].arguments[1].integer, 1);
    EXPECT_EQ(calls[3].arguments[2].integer, player + 4);
    // A routine with no result leaves the optional result empty.
    EXPECT_FALSE(calls[3].result) << "TransformPoints gives nothing back";

    ASSERT_EQ(calls[4].arguments.size(), 4u);
    EXPECT_EQ(calls[4].arguments[3].integer, 255);
    EXPECT_EQ(sim::CallsNamed("SetTextColour"), (std::vector<std::string>{printed[4], printed[5]}));
}

// A run of any length keeps the newest entries; the rest go to the overflow in the order a trace
// prints them: every call once, in sequence, and each host event right after the call it followed.
TEST(CallLog, KeepsTheNewestWindowAndHandsTheOlderOverInOrder) {
    const int build = 3;
    BootOrFail(build);
    struct Entry {
        bool event;
        uint64_t number; // a call's sequence, an event's after
    };
    std::vector<Entry> merged;
    int resets = 0;
    sim::LogOverflow overflow;
    // The callbacks record sequence numbers and resets into locals that are captured by reference.
    overflow.call = [&](const sim::HostCall& call) { merged.push_back({false, call.sequence}); };
    overflow.event = [&](const sim::HostEvent& event) { merged.push_back({true, event.after}); };
    overflow.reset = [&] { ++resets; };
    sim::SetLogOverflow(overflow);

    // The run is 5000 calls longer than the window, so older entries have to be handed to the
    // overflow.
    const size_t calls = sim::kCallLogWindow + 5000;
    for (size_t i = 0; i < calls; ++i) {
        HostFunction<Compare>(build, 0x642620)("a", "b");
        // One frame after every seventh call from i = 0. For 15 calls that would be i = 0, 7 and
        // 14: three events, or (15 + 6) / 7.
        if (i % 7 == 0)
            sim::PassFrame(); // a host event: the frame site's host target
    }
    const sim::LogDropped dropped = sim::DroppedFromLog();
    const std::vector<sim::HostCall> kept = sim::Calls();
    const std::vector<sim::HostEvent> keptEvents = sim::HostEvents();
    // Kept calls and kept host events together fill the window exactly.
    EXPECT_EQ(kept.size() + keptEvents.size(), sim::kCallLogWindow);
    EXPECT_EQ(dropped.calls + kept.size(), calls);
    EXPECT_EQ(merged.size(), dropped.calls + dropped.hostEvents);
    EXPECT_GT(dropped.hostEvents, 0u);

    // The window in trace order after what was handed over: one sequence without gaps or repeats.
    size_t event = 0;
    for (const sim::HostCall& call : kept) {
        for (; event < keptEvents.size() && keptEvents[event].after < call.sequence; ++event)
            merged.push_back({true, keptEvents[event].after});
        merged.push_back({false, call.sequence});
    }
    for (; event < keptEvents.size(); ++event)
        merged.push_back({true, keptEvents[event].after});
    // Starting at 0 means the first call after Boot must be sequence 1.
    uint64_t lastCall = 0;
    size_t events = 0;
    for (const Entry& entry : merged) {
        if (entry.event) {
            ++events;
            // Each event must name the call just before it.
            ASSERT_EQ(entry.number, lastCall) << "a host event away from the call it followed";
        } else {
            // Each call must be exactly one more than the last.
            ASSERT_EQ(entry.number, lastCall + 1) << "a call missing, repeated or out of order";
            lastCall = entry.number;
        }
    }
    EXPECT_EQ(lastCall, calls);
    EXPECT_EQ(events, (calls + 6) / 7);

    // Clearing calls reset once and zeroes the dropped counts.
    sim::ClearCallLog();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(sim::DroppedFromLog().calls, 0u);
    // Removes the callbacks, so nothing later calls lambdas holding references to this test's
    // locals.
    sim::SetLogOverflow({});
}

// ---- Files -------------------------------------------------------------------------------------

using OpenFile = uint32_t (*)(const char*, const char*);
using ReadLine = uint32_t (*)(uint32_t, char*, int);
using ReadBlock = int (*)(uint32_t, void*, int);
using Seek = int (*)(uint32_t, int, int);
using Close = void (*)(uint32_t);
using SetDirectory = void (*)(const char*);

TEST(Files, ReadLinesWholeWithTheirCarriageReturns) {
    // mkdtemp replaces the X's with a fresh folder name and fails with nullptr.
    char folder[] = "/tmp/pqsim-files-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string dir = folder;
    mkdir((dir + "/data").c_str(), 0755);
    // Written in binary so the CR LF stays as it is. The last line has no newline.
    std::ofstream(dir + "/data/lines.txt", std::ios::binary) << "coordinates\r\nend\nlast";
    std::ofstream(dir + "/top.txt", std::ios::binary) << "0123456789";
    // Build 2 is booted with the temporary folder as its game folder.
    const int build = 2;
    BootOrFail(build, dir);

    auto open = HostFunction<OpenFile>(build, 0x48DF90);
    auto readLine = HostFunction<ReadLine>(build, 0x48DEB0);
    auto close = HostFunction<Close>(build, 0x48DEA0);
    uint32_t file = open("data\\lines.txt", "r");
    ASSERT_NE(file, 0u);
    char buffer[100];
    const char* expected[] = {"coordinates\r\n", "end\n", "last"};
    for (const char* line : expected) {
        // Only the low byte of the result is checked: nonzero while a line comes back, and zero at
        // the end.
        ASSERT_NE(readLine(file, buffer, sizeof buffer) & 0xFF, 0u);
        EXPECT_STREQ(buffer, line);
    }
    EXPECT_EQ(readLine(file, buffer, sizeof buffer) & 0xFF, 0u);
    close(file);

    // Blocks from an offset, after the directory is set back to the folder itself.
    HostFunction<SetDirectory>(build, 0x48E030)("");
    file = open("top.txt", "rb");
    ASSERT_NE(file, 0u);
    // Seeks to offset 4 from the start. Asking for 100 bytes then gives the 6 that remain of the
    // 10-byte file, and the zeroed block ends the string.
    HostFunction<Seek>(build, 0x48DEE0)(file, 4, 0);
    char block[8] = {};
    EXPECT_EQ(HostFunction<ReadBlock>(build, 0x48DF50)(file, block, 100), 6);
    EXPECT_STREQ(block, "456789");
    close(file);

    EXPECT_EQ(open("missing.txt", "rb"), 0u);
    // Opening for writing is refused even though the file exists.
    EXPECT_EQ(open("top.txt", "w"), 0u) << "the host never writes its files";
    EXPECT_EQ(readLine(99, buffer, sizeof buffer) & 0xFF, 0u) << "an unknown handle reads nothing";
    EXPECT_EQ(sim::CallsNamed("OpenFile").front(), "OpenFile(\"data\\\\lines.txt\", \"r\")");
    // The line reader's entries end with what it delivered: the text, or 0 at the end.
    const std::vector<std::string> reads = sim::CallsNamed("ReadFileLine");
    // Three lines, the end, and the unknown handle 99 make five reads. The first file opened
    // prints as handle 1.
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(reads[0], "ReadFileLine(1, 100) -> \"coordinates\\r\\n\"");
    EXPECT_EQ(reads[2], "ReadFileLine(1, 100) -> \"last\"");
    EXPECT_EQ(reads[3], "ReadFileLine(1, 100) -> 0");
    EXPECT_EQ(reads[4], "ReadFileLine(99, 100) -> 0");
    // Removes the temporary folder with its files through the shell.
    std::system(("rm -rf " + dir).c_str());
}

} // namespace
