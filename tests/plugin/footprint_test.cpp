// What the plug-in does to the game, as the players' read-me tells a player whose antivirus warns:
// loading it changes five bytes at each of the game's three call sites and nothing else of the
// game; it opens only the game's item file, its mission script and PQConsole.dat, only to read
// them and only through the game's own file routines, and leaves the game's folder as it was.
// That each command changes only the values it names is the stand-in's stray-write oracle,
// checked after every example of docs/commands.md (tests/pqsim/docs_test.cpp).
#include "support/host_fixture.h"

#include <filesystem>
#include <map>
#include <set>

using namespace pqtest;

namespace {

constexpr uint32_t kCallSize = 5;

// Everything the stand-in places for the booted build (the game's code, variables and records),
// one copy of the bytes per entry.
struct Placed {
    sim::MapEntry entry;
    std::vector<uint8_t> bytes;
};
std::vector<Placed> PlacedBytes(int build) {
    std::vector<Placed> placed;
    for (const sim::MapEntry& entry : sim::HostMap(build))
        placed.push_back({entry, sim::BytesAt(entry.address, entry.size)});
    return placed;
}

// Which call site's five bytes hold an address, or -1.
int SiteHolding(uint32_t address) {
    for (int i = 0; i < 3; ++i) {
        const uint32_t site = sim::SiteAddress(kSites[i]);
        if (address >= site && address < site + kCallSize)
            return i;
    }
    return -1;
}

// Every file below a folder with its bytes, by its path there.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        if (!item.is_regular_file())
            continue;
        std::ifstream in(item.path(), std::ios::binary);
        files[std::filesystem::relative(item.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

} // namespace

TEST(Footprint, LoadingChangesFiveBytesAtEachOfTheThreeSitesAndNothingElse) {
    for (int build = 0; build <= sim::kLastBuild; ++build) {
        ASSERT_TRUE(Boot(build));
        const std::vector<Placed> before = PlacedBytes(build);
        ASSERT_TRUE(Load());
        std::set<int> sitesChanged;
        for (const Placed& placed : before) {
            const std::vector<uint8_t> now = sim::BytesAt(placed.entry.address, placed.entry.size);
            for (uint32_t i = 0; i < placed.entry.size; ++i) {
                const uint32_t address = placed.entry.address + i;
                if (now[i] == placed.bytes[i])
                    continue;
                EXPECT_NE(SiteHolding(address), -1)
                    << "build " << build << ": " << placed.entry.name << " changed at 0x"
                    << std::hex << address;
                sitesChanged.insert(SiteHolding(address));
            }
        }
        EXPECT_EQ(sitesChanged, (std::set<int>{0, 1, 2})) << "build " << build;
        for (sim::Site site : kSites)
            EXPECT_TRUE(sim::InPlugin(sim::SiteTarget(site))) << "build " << build;
        // The rest of the host's memory, what the stand-in does not place included.
        EXPECT_TRUE(sim::StrayWrites().empty()) << "build " << build;
        EXPECT_TRUE(sim::Calls().empty()) << "build " << build << ": " << sim::CallLog()[0];
        sim::UnloadPlugin();
    }
}

TEST(Footprint, OpensItsThreeFilesOnlyToReadThemAndLeavesTheGameFolderAsItWas) {
    GameDir game;
    const std::map<std::string, std::string> filesBefore = FilesIn(game.Path());
    ASSERT_TRUE(Boot(1, game.Path()));
    ASSERT_TRUE(Load());
    sim::PassGameStart(); // PQConsole.dat
    sim::PassFrame();     // the item file
    Toggle();
    EXPECT_EQ(Say("MISSION 2"), kAccepted); // the mission script
    std::set<std::string> opened;
    for (const sim::HostCall& call : sim::Calls()) {
        if (call.routine != "OpenFile")
            continue;
        const std::string& mode = call.arguments.at(1).text;
        EXPECT_TRUE(mode == "r" || mode == "rb") << call.Print();
        opened.insert(call.arguments.at(0).text);
    }
    EXPECT_EQ(opened,
              (std::set<std::string>{"PQConsole.dat", "data/default.ide", "data\\main.scm"}));
    sim::UnloadPlugin();
    EXPECT_EQ(FilesIn(game.Path()), filesBefore);
}
