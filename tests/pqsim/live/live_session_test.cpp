// The live session's key map and screen mapping: what the terminal sends becomes the host's key
// codes or one of the session's own keys, and a terminal's size becomes a host screen size.
#include "keys.h"
#include "pqsim/live/live_panel.h"
#include "pqsim/live/live_session.h"
#include "sim.h"

#include <gtest/gtest.h>

namespace {

pqsim::TerminalKey Key(const std::string& input, bool final = false) {
    return pqsim::ReadTerminalKey(input, final);
}

} // namespace

TEST(LiveKeys, PrintableCharactersAreTheirOwnCodes) {
    for (int c = 32; c <= 126; ++c) {
        pqsim::TerminalKey key = Key(std::string(1, static_cast<char>(c)) + "x");
        EXPECT_EQ(key.action, pqsim::KeyAction::kHost) << c;
        EXPECT_EQ(key.code, c);
        EXPECT_EQ(key.length, 1u);
    }
}

TEST(LiveKeys, EditingKeysAndTheKeypadMapToTheHostsCodes) {
    using namespace sim::keys;
    const std::pair<const char*, int32_t> expected[] = {
        {"\r", kEnter},           {"\x7f", kBackspace},    {"\x1b[A", kUp},
        {"\x1bOA", kUp},          {"\x1b[B", kDown},       {"\x1bOo", kKeypadSlash},
        {"\x1bOj", kKeypadStar},  {"\x1bOk", kKeypadPlus}, {"\x1bOm", kKeypadMinus},
        {"\x1bOn", kKeypadPoint}, {"\x1bOq", kKeypad1},    {"\x1bOu", kKeypad5},
        {"\x1bOv", kKeypad6},     {"\x1bOy", kKeypad9},    {"\x1bOp", kKeypad0},
        {"\x1bOM", kKeypadEnter},
    };
    for (const auto& [bytes, code] : expected) {
        pqsim::TerminalKey key = Key(std::string(bytes) + "a");
        EXPECT_EQ(key.action, pqsim::KeyAction::kHost) << bytes + 1;
        EXPECT_EQ(key.code, code) << bytes + 1;
        EXPECT_EQ(key.length, std::string(bytes).size()) << bytes + 1;
    }
}

// Keys the console does not use still reach the host; only F10 and Ctrl-C end the session, and a
// sequence the session does not know is dropped whole, never taken for a quit.
TEST(LiveKeys, OtherKeysReachTheHostAndOnlyTwoQuit) {
    const struct {
        const char* bytes;
        pqsim::KeyAction action;
        int32_t code;
    } cases[] = {
        {"\x1b[D", pqsim::KeyAction::kHost, 1021},   {"\x1b[C", pqsim::KeyAction::kHost, 1022},
        {"\t", pqsim::KeyAction::kHost, 1040},       {"\x1b[3~", pqsim::KeyAction::kHost, 1047},
        {"\x1bOP", pqsim::KeyAction::kHost, 1001},   {"\x1b[24~", pqsim::KeyAction::kHost, 1012},
        {"\x1bOQ", pqsim::KeyAction::kPrompt, 0},    {"\x1bOR", pqsim::KeyAction::kTrace, 0},
        {"\x1b[21~", pqsim::KeyAction::kQuit, 0},    {"\x03", pqsim::KeyAction::kQuit, 0},
        {"\x1b[1;5A", pqsim::KeyAction::kIgnore, 0}, {"\x1bx", pqsim::KeyAction::kIgnore, 0},
        {"\x1b[99~", pqsim::KeyAction::kIgnore, 0},  {"\xc3", pqsim::KeyAction::kIgnore, 0},
        {"\x01", pqsim::KeyAction::kIgnore, 0},
    };
    for (const auto& c : cases) {
        pqsim::TerminalKey key = Key(std::string(c.bytes) + "a");
        EXPECT_EQ(key.action, c.action) << c.bytes + 1;
        EXPECT_EQ(key.code, c.code) << c.bytes + 1;
        EXPECT_EQ(key.length, std::string(c.bytes).size()) << c.bytes + 1;
    }
}

// A key is named as a person calls it, a sequence the session does not know by its bytes.
TEST(LiveKeys, KeysAreNamedAsPeopleCallThem) {
    const struct {
        const char* bytes;
        const char* name;
    } cases[] = {
        {"\x1b[21~", "F10"},       {"\x03", "Ctrl-C"}, {"\x1bOu", "keypad 5"},
        {"\x1b[12~", "F2"},        {"\r", "Enter"},    {"\x1b", "Escape"},
        {"\x1b[1;5A", "ESC[1;5A"}, {"\x01", "^A"},     {"\xc3", "\\xc3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pqsim::KeyName(c.bytes), c.name) << c.name;
}

// A sequence split between two reads waits for its rest; once no more comes it is taken as it is.
TEST(LiveKeys, CutSequencesWaitUnlessTheInputIsFinal) {
    EXPECT_EQ(Key("\x1b").length, 0u);
    EXPECT_EQ(Key("\x1bO").length, 0u);
    EXPECT_EQ(Key("\x1b[21").length, 0u);
    pqsim::TerminalKey escape = Key("\x1b", true);
    EXPECT_EQ(escape.length, 1u);
    EXPECT_EQ(escape.action, pqsim::KeyAction::kHost); // Escape reaches the host
    EXPECT_EQ(escape.code, 1041);
    EXPECT_EQ(Key("\x1b[21", true).length, 4u);
    EXPECT_EQ(Key("").length, 0u);
}

TEST(LiveScreen, TerminalSizeBecomesAHostScreenInProportion) {
    sim::ScreenSize screen = pqsim::HostScreenFor(80, 24); // 16 rows above the panel
    EXPECT_EQ(screen.width, pqsim::kLiveScreenWidth);
    EXPECT_EQ(screen.height, 256);
    EXPECT_EQ(pqsim::HostScreenFor(120, 40).height, 341);
    EXPECT_GE(pqsim::HostScreenFor(0, 0).height, 1);
}

// The panel's `line` row keeps the end of the reason in view however wide the terminal: its middle
// gives way (the line to a few words, then the outcome's middle), and a row that fits is whole.
TEST(LivePanel, LineRowKeepsTheReasonsEnd) {
    std::string error;
    ASSERT_TRUE(sim::Boot(1, std::string(PQ_SOURCE_DIR) + "/sim/gamedir", &error)) << error;
    pqsim::PanelState state;
    state.lastLine = "WEAPON GIVE pebblegun 50";
    state.lastOutcome = "refused: pebblegun is not in the catalogue (compared with 111 of its "
                        "fields; capitals count); names are upper case: PEBBLEGUN";
    for (int columns : {200, 120, 100, 80, 60}) {
        const std::string row = pqsim::PanelRows(state, columns)[6];
        // From 80 columns on the whole hint shows; narrower, at least its last word.
        const std::string end = columns >= 80 ? "; names are upper case: PEBBLEGUN" : "PEBBLEGUN";
        EXPECT_EQ(row.rfind("line     WEAPON GIVE ", 0), 0u) << columns << ": " << row;
        EXPECT_LE(row.size(), static_cast<size_t>(columns)) << row;
        EXPECT_EQ(row.substr(row.size() - end.size()), end) << columns << ": " << row;
        if (columns >= 80) { // and the outcome's start
            EXPECT_NE(row.find(" -> refused"), std::string::npos) << columns << ": " << row;
        }
    }
    EXPECT_EQ(pqsim::PanelRows(state, 200)[6],
              "line     " + state.lastLine + " -> " + state.lastOutcome);
    state.lastLine = "CREATE VELLUM GRAND TOURING LIMITED EDITION 200";
    const std::string row = pqsim::PanelRows(state, 120)[6];
    EXPECT_EQ(row.rfind("line     CREATE VELLUM GRAND T... -> refused: pebblegun is not", 0), 0u)
        << row;
}
