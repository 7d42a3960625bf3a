// The stand-in's translation tables: where each reference address lies in each build.
#include "support/host_only.h"
#include "support/known_addresses.h"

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
    for (const KnownAddress& c : kKnownAddresses)
        for (int build = 0; build <= 6; ++build)
            EXPECT_EQ(sim::Translate(build, c.reference), c.byBuild[build])
                << std::hex << "reference 0x" << c.reference << " build " << std::dec << build;
}

} // namespace
