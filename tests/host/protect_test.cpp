// The host's memory: the guard bytes after its records and VirtualProtect over its pages.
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

extern "C" __attribute__((stdcall)) int VirtualProtect(void* address, unsigned long size,
                                                       unsigned long newProtection,
                                                       unsigned long* oldProtection);

namespace {

using namespace pqtest;

// ---- VirtualProtect ----------------------------------------------------------------------------

// The guard bytes after the host's records: untouched after boot; a byte written over one of them
// is reported by its address until the boot after.
TEST(Guards, ReportAWriteBetweenRecords) {
    BootOrFail(1);
    EXPECT_TRUE(sim::BrokenGuards().empty());
    const uint32_t kRecordArea = 0x880000;
    uint32_t guard = kRecordArea;
    while (guard < kRecordArea + 0x1000 && sim::ByteAt(guard) != 0xFD)
        ++guard;
    ASSERT_LT(guard, kRecordArea + 0x1000u) << "no guard byte after the first record";
    sim::PokeByte(guard + 3, 0);
    EXPECT_EQ(sim::BrokenGuards(), std::vector<uint32_t>{guard + 3});
    BootOrFail(1);
    EXPECT_TRUE(sim::BrokenGuards().empty());
}

TEST(VirtualProtect, ChangesEveryPageItTouchesAndReportsTheFirst) {
    BootOrFail(1);
    struct Case {
        const char* what;
        uint32_t address, size, protection;
        bool refused, succeeds;
        uint32_t old;
        uint32_t lastPage; // the last page that must now have the protection
    };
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
        uint32_t before = sim::PageProtection(c.address);
        sim::RefuseProtect(c.refused);
        unsigned long old = 0xDEAD;
        int result = VirtualProtect(reinterpret_cast<void*>(static_cast<uintptr_t>(c.address)),
                                    c.size, c.protection, &old);
        EXPECT_EQ(result != 0, c.succeeds);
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
    EXPECT_EQ(VirtualProtect(reinterpret_cast<void*>(dataPage), 4, sim::kPageReadWrite, nullptr),
              0);
    EXPECT_EQ(sim::ProtectLog().size(), std::size(cases) + 1);

    // A writable code page really is writable, and the host's code there still runs after it.
    uint32_t site = sim::SiteAddress(sim::kFrameSite);
    void* at = reinterpret_cast<void*>(static_cast<uintptr_t>(site));
    ASSERT_NE(VirtualProtect(at, 5, sim::kPageExecuteReadWrite, &old), 0);
    *static_cast<volatile uint8_t*>(at) = static_cast<uint8_t>(sim::Branch::kCall);
    ASSERT_NE(VirtualProtect(at, 5, old, &old), 0);
    EXPECT_EQ(sim::PassFrame(), sim::kFrameTargetResult);
}

// A byte the plug-in writes anywhere in the host range, behind a page's protection as a hook's
// install does, is a stray write even with the page closed again and nothing of the host's
// written over it since: at both ends of the range and on either side of where the watch's
// comparison of the range cuts it (every 16 pages).
TEST(VirtualProtect, AWriteBehindItIsAStrayWriteAnywhereInTheRange) {
    constexpr uint32_t kRun = 16 * 0x1000;
    for (uint32_t address : {sim::kRangeBegin, sim::kRangeBegin + kRun - 1, sim::kRangeBegin + kRun,
                             0x512345u, sim::kRangeEnd - 1}) {
        BootOrFail(1);
        auto* at = reinterpret_cast<volatile uint8_t*>(static_cast<uintptr_t>(address));
        unsigned long old = 0;
        ASSERT_NE(VirtualProtect(const_cast<uint8_t*>(at), 1, sim::kPageExecuteReadWrite, &old), 0);
        const uint8_t before = *at;
        *at = static_cast<uint8_t>(before ^ 0x81);
        ASSERT_NE(VirtualProtect(const_cast<uint8_t*>(at), 1, old, &old), 0);
        const std::vector<sim::StrayWrite> strays = sim::StrayWrites();
        ASSERT_EQ(strays.size(), 1u) << std::hex << address;
        EXPECT_EQ(strays[0].address, address);
        EXPECT_EQ(strays[0].before, std::vector<uint8_t>{before});
    }
}

// A scenario refuses chosen calls: the nth from the moment it chose, and those whose bytes hold an
// address; every other call goes on, and the pages report shows where each page stands.
TEST(VirtualProtect, RefusesTheChosenCallsOnly) {
    BootOrFail(1);
    struct Case {
        const char* what;
        uint32_t address, size;
        bool succeeds;
    };
    const uint32_t data = 0x700000, code = 0x500000;
    const Case cases[] = {
        {"the first call from the choice", data, 4, true},
        {"the second: refused", data, 4, false},
        {"the third", data, 4, true},
        {"holds the refused address", code + 0x10, 1, false},
        {"ends just before it", code + 0xC, 4, true},
        {"runs across it", code + 0xC, 5, false},
        {"starts just after it", code + 0x11, 4, true},
    };
    sim::RefuseProtectCall(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c == &cases[3])
            sim::RefuseProtectAt(code + 0x10, true);
        unsigned long old = 0;
        EXPECT_EQ(VirtualProtect(reinterpret_cast<void*>(static_cast<uintptr_t>(c.address)), c.size,
                                 sim::kPageExecuteReadWrite, &old) != 0,
                  c.succeeds);
        EXPECT_EQ(sim::ProtectLog().back().succeeded, c.succeeds);
    }
    sim::RefuseProtectAt(code + 0x10, false);
    unsigned long old = 0;
    EXPECT_NE(VirtualProtect(reinterpret_cast<void*>(code + 0x10), 1, sim::kPageExecuteRead, &old),
              0);
    const std::vector<sim::PageState> pages = sim::ProtectedPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].page, code);
    EXPECT_EQ(pages[0].protection, sim::kPageExecuteRead);
    EXPECT_EQ(pages[0].atBoot, sim::kPageExecuteRead);
    EXPECT_EQ(pages[1].page, data);
    EXPECT_EQ(pages[1].protection, sim::kPageExecuteReadWrite);
    EXPECT_EQ(pages[1].atBoot, sim::kPageReadWrite);
    // A boot forgets the choices and the pages.
    BootOrFail(1);
    EXPECT_TRUE(sim::ProtectedPages().empty());
    EXPECT_NE(VirtualProtect(reinterpret_cast<void*>(code + 0x10), 1, sim::kPageExecuteRead, &old),
              0);
}

} // namespace
