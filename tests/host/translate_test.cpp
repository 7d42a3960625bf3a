// The stand-in's translation tables: where each reference address lies in each build.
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

// ---- Translation -------------------------------------------------------------------------------

TEST(Translate, MapsEveryBuildAsItsTablesSay) {
    struct Case {
        uint32_t reference;
        uint32_t byBuild[7]; // builds 0 to 6
    };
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
    for (const Case& c : cases)
        for (int build = 0; build <= 6; ++build)
            EXPECT_EQ(sim::Translate(build, c.reference), c.byBuild[build])
                << std::hex << "reference 0x" << c.reference << " build " << std::dec << build;
}

} // namespace
