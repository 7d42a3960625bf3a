// The saved-locations file as the game-start hook reads it, fixture by fixture, and teleporting to
// the names it gave.
#include "support/host_fixture.h"

using namespace pqtest;

namespace {

struct Location {
    char name[64];
    float x, y, z;
};

class SavedLocations : public ::testing::Test {
  protected:
    GameDir game;

    void SetUp() override { game.Remove("PQConsole.dat"); }
    void TearDown() override { sim::UnloadPlugin(); }

    // Boots with the file as given, passes one game start and opens the console.
    void StartWith(const std::string& file) {
        game.Write("PQConsole.dat", file);
        ASSERT_TRUE(Boot(2, game.Path()));
        ASSERT_TRUE(Load());
        sim::SetClock(600);
        EXPECT_EQ(sim::PassGameStart(), sim::kStartTargetResult);
        sim::PassFrame();
        Toggle();
    }
    void Restart(const std::string& file) {
        game.Write("PQConsole.dat", file);
        sim::PassGameStart();
    }
    const Location& Record(int i) { return Symbol<Location>("SavedLocationTable")[i]; }
};

} // namespace

TEST_F(SavedLocations, SectionsFillRecordsInFileOrder) {
    StartWith("free text before\n"
              "coordinates\n"
              "home 1000.5 -200 15\n"
              "work 1 2 3\n"
              "end\n"
              "between the sections\n"
              "coordinates\n"
              "pier 4 5 6\n"
              "coordinates\n" // a marker again, not a location
              "deep -1 -2 -300\n"
              "end\n"
              "after 7 8 9\n");
    const char* names[] = {"home", "work", "pier", "deep", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(Record(i).name, names[i]) << i;
    EXPECT_FLOAT_EQ(Record(0).x, 1000.5f);
    EXPECT_FLOAT_EQ(Record(0).y, -200.0f);
    EXPECT_FLOAT_EQ(Record(0).z, 15.0f);
    // A saved z of -100 or below is used as stored: no ground placement.
    EXPECT_EQ(Say("TP deep"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetPlayer().z, -300.0f);
    EXPECT_TRUE(sim::AreasLoaded().empty());
}

TEST_F(SavedLocations, EveryLineInsideASectionTakesARecord) {
    StartWith("coordinates\n"
              "a 1 1 1\n"
              "\n"
              "# a comment\n"
              "lonely\n"
              "b 2 2 2\n"); // never closed: runs to the end of the file
    EXPECT_STREQ(Record(0).name, "a");
    EXPECT_STREQ(Record(1).name, "");
    EXPECT_STREQ(Record(2).name, "#");
    EXPECT_STREQ(Record(3).name, "lonely");
    EXPECT_FLOAT_EQ(Record(3).x, 0.0f);
    EXPECT_STREQ(Record(4).name, "b");
    EXPECT_EQ(Say("TP lonely"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetPlayer().x, 0.0f);
}

// The newline is part of a marker: a blank after the word, or a carriage return kept by the
// host's line reader, makes the line text.
TEST_F(SavedLocations, MarkersMustBeExact) {
    StartWith("coordinates \n"
              "a 1 1 1\n"
              "coordinates\r\n"
              "b 2 2 2\n"
              "coordinates\n"
              "c 3 3 3\n"
              "end \n"
              "d 4 4 4\n"
              "end\r\n"
              "e 5 5 5\n"
              "end\n"
              "f 6 6 6\n");
    const char* names[] = {"c", "end", "d", "end", "e", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(Record(i).name, names[i]) << i;
}

// Records are overwritten from the first on, never cleared: a shorter file leaves the rest.
TEST_F(SavedLocations, AShorterFileOverwritesOnlyTheFirstRecords) {
    StartWith("coordinates\nold1 1 1 1\nold2 2 2 2\nold3 3 3 3\nend\n");
    Restart("coordinates\nnew1 9 9 9\nend\n");
    EXPECT_STREQ(Record(0).name, "new1");
    EXPECT_STREQ(Record(1).name, "old2");
    EXPECT_EQ(Say("TP old3"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetPlayer().x, 3.0f);
    // A missing file leaves the table as it was, and the host's start-up goes on.
    game.Remove("PQConsole.dat");
    EXPECT_EQ(sim::PassGameStart(), sim::kStartTargetResult);
    EXPECT_STREQ(Record(0).name, "new1");
    EXPECT_EQ(sim::HostTargetsReached().starts, 3);
}

// A fixed number of records and of name bytes: nothing is written past either.
// The line buffer holds 99 characters and the terminator: a line of exactly 99 characters is read
// whole, and its line end then arrives alone, as a line (and a record) of its own.
TEST_F(SavedLocations, ALineOfNinetyNineCharactersIsReadWhole) {
    const std::string line = "edge 1 2 " + std::string(89, '0') + "7";
    ASSERT_EQ(line.size(), 99u);
    StartWith("coordinates\n" + line + "\nend\n");
    EXPECT_STREQ(Record(0).name, "edge");
    EXPECT_FLOAT_EQ(Record(0).z, 7.0f);
    EXPECT_STREQ(Record(1).name, "");
    int scans = 0;
    for (const sim::HostCall& call : sim::Calls())
        scans += call.routine == "ScanFormatted" &&
                 call.Print().find("\"%63s %f %f %f\"") != std::string::npos;
    EXPECT_EQ(scans, 2); // with a longer buffer the line end would come with the line: one
}

TEST_F(SavedLocations, TooManyLinesAndTooLongNamesStayInBounds) {
    std::string file = "coordinates\n" + std::string(70, 'n') + " 1 2 3\n";
    for (int i = 1; i < 70; ++i)
        file += "p" + std::to_string(i) + " " + std::to_string(i) + " 0 0\n";
    StartWith(file + "end\n");
    // One scan per record and none after the last: a 65th would land past the table, unseen in
    // this library's spare page but on live data elsewhere.
    int scans = 0;
    for (const sim::HostCall& call : sim::Calls())
        scans += call.routine == "ScanFormatted" &&
                 call.Print().find("\"%63s %f %f %f\"") != std::string::npos;
    EXPECT_EQ(scans, 64);
    EXPECT_EQ(std::string(Record(0).name), std::string(63, 'n'));
    EXPECT_FLOAT_EQ(Record(0).x, 0.0f); // the rest of the name spoils the numbers
    EXPECT_STREQ(Record(63).name, "p63");
    EXPECT_EQ(Say("TP p64"), kNothing);
    EXPECT_EQ(Say("TP p63"), kAccepted);
    EXPECT_FLOAT_EQ(sim::GetPlayer().x, 63.0f);
}

TEST_F(SavedLocations, EveryRecordOfANameIsAppliedInTableOrder) {
    StartWith("coordinates\nspot 1 1 1\nother 5 5 5\nspot 2 2 2\nend\n");
    sim::ClearCallLog();
    EXPECT_EQ(Say("TP spot"), std::vector<std::string>(2, "Input accepted"));
    EXPECT_FLOAT_EQ(sim::GetPlayer().x, 2.0f);
}
