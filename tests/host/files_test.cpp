// The host's file routines over a game folder.
#include "support/host_only.h"
#include "support/temp_files.h"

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

// ---- Files -------------------------------------------------------------------------------------

using OpenFile = uint32_t (*)(const char*, const char*);
using ReadLine = uint32_t (*)(uint32_t, char*, int);
using ReadBlock = int (*)(uint32_t, void*, int);
using Seek = int (*)(uint32_t, int, int);
using Close = void (*)(uint32_t);
using SetDirectory = void (*)(const char*);

TEST(Files, ReadLinesWholeWithTheirCarriageReturns) {
    TempFolder folder("pqsim-files");
    ASSERT_FALSE(folder.Path().empty());
    const std::string& dir = folder.Path();
    mkdir((dir + "/data").c_str(), 0755);
    std::ofstream(dir + "/data/lines.txt", std::ios::binary) << "coordinates\r\nend\nlast";
    std::ofstream(dir + "/top.txt", std::ios::binary) << "0123456789";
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
        ASSERT_NE(readLine(file, buffer, sizeof buffer) & 0xFF, 0u);
        EXPECT_STREQ(buffer, line);
    }
    EXPECT_EQ(readLine(file, buffer, sizeof buffer) & 0xFF, 0u);
    close(file);

    // Blocks from an offset, after the directory is set back to the folder itself.
    HostFunction<SetDirectory>(build, 0x48E030)("");
    file = open("top.txt", "rb");
    ASSERT_NE(file, 0u);
    HostFunction<Seek>(build, 0x48DEE0)(file, 4, 0);
    char block[8] = {};
    EXPECT_EQ(HostFunction<ReadBlock>(build, 0x48DF50)(file, block, 100), 6);
    EXPECT_STREQ(block, "456789");
    close(file);

    EXPECT_EQ(open("missing.txt", "rb"), 0u);
    EXPECT_EQ(open("top.txt", "w"), 0u) << "the host never writes its files";
    EXPECT_EQ(readLine(99, buffer, sizeof buffer) & 0xFF, 0u) << "an unknown handle reads nothing";
    EXPECT_EQ(sim::CallsNamed("OpenFile").front(), "OpenFile(\"data\\\\lines.txt\", \"r\")");
    // The line reader's entries end with what it delivered: the text, or 0 at the end.
    const std::vector<std::string> reads = sim::CallsNamed("ReadFileLine");
    ASSERT_EQ(reads.size(), 5u);
    EXPECT_EQ(reads[0], "ReadFileLine(1, 100) -> \"coordinates\\r\\n\"");
    EXPECT_EQ(reads[2], "ReadFileLine(1, 100) -> \"last\"");
    EXPECT_EQ(reads[3], "ReadFileLine(1, 100) -> 0");
    EXPECT_EQ(reads[4], "ReadFileLine(99, 100) -> 0");
}

} // namespace
