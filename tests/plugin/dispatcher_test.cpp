// Which command a typed line runs, and with what argument: the table's order, half-typed commands
// ending the search, whole-word matching, and extra spaces moving the argument.
#include "support/host_fixture.h"

using namespace pqtest;

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The host calls the submitted line led to, once the dispatcher had split it and compared the
// keywords; the frame's drawing is left out.
std::vector<std::string> HandlerCalls() {
    std::vector<std::string> calls;
    bool split = false;
    for (const std::string& call : sim::CallLog()) {
        if (!split && StartsWith(call, "ScanFormatted(")) {
            split = true; // the dispatcher's own split
            continue;
        }
        if (StartsWith(call, "CompareText(") || StartsWith(call, "ResetTextState") ||
            StartsWith(call, "SetText") || StartsWith(call, "PrintTextAt("))
            continue;
        calls.push_back(call);
    }
    return calls;
}

std::vector<std::string> Submit(const std::string& line) {
    Type(line);
    sim::ClearCallLog();
    Enter();
    return HandlerCalls();
}

class Dispatcher : public ConsoleHost {
  protected:
    void SetUp() override {
        ConsoleHost::SetUp();
        sim::SetVehiclePresent(true);
    }
};

} // namespace

TEST_F(Dispatcher, RunsTheFirstMatchingRowWithTheRestOfTheLine) {
    struct Case {
        const char* line;
        std::vector<std::string> calls;
    };
    const std::string accepted = "ShowMessageBox(\"Input accepted\", 1, 0)";
    const Case cases[] = {
        // A command begun but not finished ends the search: no later row is tried.
        {"PLAYER HEALTH", {}},
        {"TIME", {}},
        {"CAR", {}},
        {"WANTED MAXIMUM", {}},
        {"AREA X", {}},
        {"time get", {}}, // keywords are upper case and compared exactly
        {"WANTED SET 3",
         {"ScanFormatted(\"3\", \"%d\")", "GetPlayerCharacter()", "SetWantedLevel(wanted, 3)",
          accepted}},
        // Whole words: TIMESCALE is not TIME.
        {"TIMESCALE SET 2", {"ScanFormatted(\"2\", \"%f\")", accepted}},
        // Words after the keywords belong to the argument.
        {"PLAYER HEALTH SET 100 200",
         {"GetPlayerCharacter()", "ScanFormatted(\"100 200\", \"%f\")", accepted}},
        // More words than the split keeps (nine): each fills its own buffer, none spills.
        {"PLAYER HEALTH SET 1 2 3 4 5 6 7 8 9 10",
         {"GetPlayerCharacter()", "ScanFormatted(\"1 2 3 4 5 6 7 8 9 10\", \"%f\")", accepted}},
        // Each extra space before the argument moves it one character to the left.
        {"CAR  HEALTH SET 500",
         {"GetPlayerVehicle()", "ScanFormatted(\" 500\", \"%f\")", accepted}},
        {"CAR     HEALTH SET 500", {"GetPlayerVehicle()", "ScanFormatted(\"SET 500\", \"%f\")"}},
        // Alone, a one-word command runs with an empty argument.
        {"MISSION", {"ScanFormatted(\"\", \"%d\")"}},
        {"TP", {"ScanFormatted(\"\", \"%f %f %f\")", "ScanFormatted(\"\", \"%63s\")"}},
        {"WEATHER SET EXTRA SUNNY",
         {"ScanFormatted(\"EXTRA SUNNY\", \"%d\")", "ForceWeather(4)", accepted}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Submit(c.line), c.calls) << c.line;
}

// Deleting leaves old bytes past the end of the line; they never become an argument.
TEST_F(Dispatcher, ALineEndingWithItsKeywordsHasAnEmptyArgument) {
    sim::SetClock(0); // cursor shown while typing: it leaves a '|' behind
    Type("MISSIONX");
    sim::SetClock(600);
    KeyAndFrame(kBackspace);
    sim::ClearCallLog();
    Enter();
    EXPECT_EQ(HandlerCalls(), std::vector<std::string>({"ScanFormatted(\"\", \"%d\")"}));
}
