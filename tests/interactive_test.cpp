// The live session's key map and screen mapping: what the terminal sends becomes the host's key
// codes, anything else ends the session, and a terminal's size becomes a host screen size.
#include "interactive.h"
#include "keys.h"

#include <gtest/gtest.h>

namespace {

pqsim::TerminalKey Key(const std::string& input, bool final = false) {
    return pqsim::ReadTerminalKey(input, final);
}

} // namespace

TEST(LiveKeys, PrintableCharactersAreTheirOwnCodes) {
    for (int c = 32; c <= 126; ++c) {
        pqsim::TerminalKey key = Key(std::string(1, static_cast<char>(c)) + "x");
        EXPECT_TRUE(key.known) << c;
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
        EXPECT_TRUE(key.known) << bytes + 1;
        EXPECT_EQ(key.code, code) << bytes + 1;
        EXPECT_EQ(key.length, std::string(bytes).size()) << bytes + 1;
    }
}

TEST(LiveKeys, KeysOutsideTheHostsSetAreWholeAndUnknown) {
    const char* const outside[] = {"\x1b[21~", "\x03", "\x1b[D", "\x1b[1;5A",
                                   "\x1bx",    "\t",   "\xc3"};
    for (const char* bytes : outside) {
        pqsim::TerminalKey key = Key(std::string(bytes) + "a");
        EXPECT_FALSE(key.known) << bytes + 1;
        EXPECT_EQ(key.length, std::string(bytes).size()) << bytes + 1;
    }
}

// A sequence split between two reads waits for its rest; once no more comes it is taken as it is.
TEST(LiveKeys, CutSequencesWaitUnlessTheInputIsFinal) {
    EXPECT_EQ(Key("\x1b").length, 0u);
    EXPECT_EQ(Key("\x1bO").length, 0u);
    EXPECT_EQ(Key("\x1b[21").length, 0u);
    pqsim::TerminalKey escape = Key("\x1b", true);
    EXPECT_EQ(escape.length, 1u);
    EXPECT_FALSE(escape.known);
    EXPECT_EQ(Key("\x1b[21", true).length, 4u);
    EXPECT_EQ(Key("").length, 0u);
}

TEST(LiveScreen, TerminalSizeBecomesAHostScreenInProportion) {
    sim::ScreenSize screen = pqsim::HostScreenFor(80, 24); // 18 rows above the panel
    EXPECT_EQ(screen.width, pqsim::kLiveScreenWidth);
    EXPECT_EQ(screen.height, 288);
    EXPECT_EQ(pqsim::HostScreenFor(120, 40).height, 363);
    EXPECT_GE(pqsim::HostScreenFor(0, 0).height, 1);
}
