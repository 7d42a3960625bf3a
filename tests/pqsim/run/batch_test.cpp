// Tests of pqsim's batch mode: how a batch file splits into scenarios and their settings, and
// that every scenario starts from a freshly loaded plug-in however the one before it ended.
#include "pqsim/run/batch.h"
#include "sim.h"
#include "support/plugin_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Expected {
    int line, build;
    std::string gameDir;
    size_t steps;
};

const std::string kSource = PQ_SOURCE_DIR;

struct BatchCase {
    const char* name;
    std::string text;
    std::vector<Expected> scenarios;
};

TEST(PqsimBatch, SplitsIntoScenariosWithTheirSettings) {
    const BatchCase cases[] = {
        {"defaults", "frame\nstart\n", {{1, 1, "default", 2}}},
        {"settings then steps",
         "# c\nbuild 4\ngame-dir sim/gamedir\nframe\n---\nbuild 0\n",
         {{1, 4, kSource + "/sim/gamedir", 1}, {6, 0, "default", 0}}},
        {"backslashes are separators",
         "game-dir sim\\gamedir\nframe\n",
         {{1, 1, kSource + "/sim/gamedir", 1}}},
        {"absolute folders stay", "game-dir /tmp\nframe\n", {{1, 1, "/tmp", 1}}},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "frame\n",
         {{1, 1, "default", 1}}},
        {"empty scenarios are left out",
         "---\n# nothing\n---\n  ---  \nframe 2\n---\n",
         {{5, 1, "default", 1}}},
        {"blanks around the separator",
         "frame\n  ---\r\nframe\n",
         {{1, 1, "default", 1}, {3, 1, "default", 1}}},
    };
    for (const BatchCase& test : cases) {
        std::vector<pqsim::Scenario> scenarios;
        std::string error;
        ASSERT_TRUE(pqsim::ParseBatch(test.text, kSource, 1, "default", &scenarios, &error))
            << test.name << ": " << error;
        ASSERT_EQ(scenarios.size(), test.scenarios.size()) << test.name;
        for (size_t i = 0; i < scenarios.size(); ++i) {
            EXPECT_EQ(scenarios[i].line, test.scenarios[i].line) << test.name << " " << i;
            EXPECT_EQ(scenarios[i].build, test.scenarios[i].build) << test.name << " " << i;
            EXPECT_EQ(scenarios[i].gameDir, test.scenarios[i].gameDir) << test.name << " " << i;
            EXPECT_EQ(scenarios[i].steps.size(), test.scenarios[i].steps) << test.name << " " << i;
        }
    }
}

TEST(PqsimBatch, BadLinesAreReportedWithTheirNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"frame\n---\nbuild 7\n", "line 3:"},
        {"build x\n", "line 1:"},
        {"game-dir \n", "line 1:"},
        {"frame\n---\nframe\nbuild 2\n", "line 4:"}, // settings come before the steps
        {"frame\njump\n", "line 2:"},
        {"game-dir nowhere\n", "line 1: the game folder nowhere does not exist"},
        {"game-dir\n", "line 1: game-dir needs the game folder after it"},
    };
    for (const auto& [text, where] : cases) {
        std::vector<pqsim::Scenario> scenarios;
        std::string error;
        EXPECT_FALSE(pqsim::ParseBatch(text, "", 1, "g", &scenarios, &error)) << text;
        EXPECT_EQ(error.rfind(where, 0), 0u) << text << " -> " << error;
    }
}

TEST(PqsimBatch, EveryBadLineIsReported) {
    std::vector<pqsim::Scenario> scenarios;
    std::string error;
    EXPECT_FALSE(pqsim::ParseBatch("jump\nframe\nbuild 8\n---\nframe 1 2\n", "", 1, "g", &scenarios,
                                   &error));
    EXPECT_EQ(error, "line 1: unknown step 'jump'\n"
                     "line 3: the build must be a number from 0 to 6, not '8'\n"
                     "line 5: frame: takes at most one number: frame [N]");
}

// The second scenario must see nothing of the first: no history, the clock as booted, the sites
// redirected by a plug-in loaded again.
TEST(PqsimBatch, EachScenarioStartsFromAFreshPlugin) {
    std::string text = "game-dir " + std::string(PQ_SOURCE_DIR) +
                       "/sim/gamedir\nframe\ntoggle\nsay TIME SET 7 30\n---\n"
                       "game-dir " +
                       std::string(PQ_SOURCE_DIR) + "/sim/gamedir\nframe\ntoggle\n";
    std::vector<pqsim::Scenario> scenarios;
    std::string error;
    ASSERT_TRUE(pqsim::ParseBatch(text, "", 2, "", &scenarios, &error)) << error;
    std::string out;
    pqsim::Output output = pqsim::Discarded();
    output.text = [&out](const std::string& text) { out += text; };
    int failed = pqsim::RunBatch(scenarios, pqtest::PluginPath(), output);
    ASSERT_EQ(failed, 0) << out;
    size_t end = out.find('\n');
    ASSERT_NE(end, std::string::npos);
    std::string first = out.substr(0, end), second = out.substr(end + 1);
    EXPECT_NE(first.find("TIME SET 7 30"), std::string::npos) << first;
    EXPECT_NE(first.find("\"hour\":7"), std::string::npos) << first;
    EXPECT_EQ(second.find("TIME SET"), std::string::npos) << second;
    EXPECT_NE(second.find("\"scenario\":2,\"build\":2"), std::string::npos) << second;
    EXPECT_NE(second.find("\"hour\":12"), std::string::npos) << second;
    for (const char* site : {"frame", "key", "start"}) {
        std::string entry = std::string("\"name\":\"") + site + "\",";
        size_t at = second.find(entry);
        ASSERT_NE(at, std::string::npos) << site;
        EXPECT_NE(second.find("\"leadsTo\":\"plugin\"", at), std::string::npos) << site;
    }
}

} // namespace
