// Screenshots: the console's frame rendered over the backdrop, checked where text must and must not
// be, its colours and text scale, and the PNG file's own size fields.
#include "pqsim/run/screenshot.h"
#include "support/host_fixture.h"

#include <cstdlib>

using namespace pqtest;

namespace {

struct Ink {
    int changed = 0, white = 0, darker = 0; // pixels unlike the backdrop; near white; shadowed
    int top = -1, bottom = -1;              // rows with any changed pixel
};

int Brightness(const uint8_t* pixel) {
    return pixel[0] + pixel[1] + pixel[2];
}

// Compares a picture with the bare backdrop over the rows [fromY, toY).
Ink InkBetween(const pqsim::Picture& picture, int fromY, int toY) {
    pqsim::Picture backdrop = pqsim::Backdrop(picture.width, picture.height);
    Ink ink;
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            size_t at = (static_cast<size_t>(y) * picture.width + x) * 3;
            const uint8_t* pixel = &picture.rgb[at];
            const uint8_t* behind = &backdrop.rgb[at];
            if (std::equal(pixel, pixel + 3, behind)) {
                continue;
            }
            ++ink.changed;
            ink.white += pixel[0] > 240 && pixel[1] > 240 && pixel[2] > 240;
            ink.darker += Brightness(pixel) < Brightness(behind) - 30;
            ink.top = ink.top < 0 ? y : ink.top;
            ink.bottom = y;
        }
    }
    return ink;
}

sim::DrawnLine WhiteLine(float y, float scale, const std::string& text) {
    return {50, y, scale, scale, {255, 255, 255, 255}, {0, 0, 0, 255}, text};
}

pqsim::Picture Render(const std::vector<sim::DrawnLine>& lines, int width, int height) {
    pqsim::Picture picture;
    std::string error;
    EXPECT_TRUE(pqsim::RenderFrame(lines, width, height, &picture, &error)) << error;
    return picture;
}

uint32_t BigEndian(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

} // namespace

// The console just opened at 640 by 480: the welcome line next to the command line, ten empty
// history lines above; nothing drawn above the oldest line's place.
TEST_F(ConsoleHost, ConsoleFrameIsDrawnWhereItsLinesAreAndNowhereElse) {
    sim::SetScreen(640, 480);
    sim::PassFrame();
    std::vector<sim::DrawnLine> lines = sim::LastFrameLines();
    ASSERT_EQ(lines.size(), 11u);
    pqsim::Picture picture = Render(lines, 640, 480);
    ASSERT_EQ(picture.rgb.size(), 640u * 480 * 3);

    int welcomeY = static_cast<int>(lines[1].y);
    Ink welcome = InkBetween(picture, welcomeY, welcomeY + 20);
    EXPECT_GT(welcome.changed, 500);
    EXPECT_GT(welcome.white, 50) << "the text colour";
    EXPECT_GT(welcome.darker, 50) << "the second colour's shadow";
    EXPECT_EQ(InkBetween(picture, 0, static_cast<int>(lines[10].y)).changed, 0);
}

TEST(Screenshot, TextScaleSetsTheGlyphHeight) {
    Ink small = InkBetween(Render({WhiteLine(100, 1.0f, "HIGH")}, 320, 240), 0, 240);
    Ink large = InkBetween(Render({WhiteLine(100, 2.0f, "HIGH")}, 320, 240), 0, 240);
    ASSERT_GT(small.changed, 0);
    int smallHeight = small.bottom - small.top, largeHeight = large.bottom - large.top;
    EXPECT_NEAR(largeHeight, 2 * smallHeight, 4);
    // The line's y is the top of the glyph height; capitals and their shadow fit below it.
    EXPECT_GE(small.top, 100);
    EXPECT_GT(small.bottom - 100, pqsim::kGlyphHeight / 2);
    EXPECT_LE(small.bottom - 100, pqsim::kGlyphHeight);
    EXPECT_LE(large.bottom - 100, 2 * pqsim::kGlyphHeight);
}

TEST_F(ConsoleHost, ShotWritesAPngOfTheScreensSize) {
    sim::SetScreen(800, 600);
    sim::PassFrame();
    std::string path = "/tmp/pqshot." + std::to_string(getpid()) + ".png";
    std::string error;
    ASSERT_TRUE(pqsim::SaveScreenshot(path, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 1), 3), "PNG");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR");
    EXPECT_EQ(BigEndian(head + 16), 800u);
    EXPECT_EQ(BigEndian(head + 20), 600u);
}

TEST(Screenshot, ScreensThatCannotBePicturedAreRefused) {
    pqsim::Picture picture;
    std::string error;
    EXPECT_FALSE(pqsim::RenderFrame({}, 0, 448, &picture, &error));
    EXPECT_FALSE(pqsim::RenderFrame({}, 640, pqsim::kMaxPictureSide + 1, &picture, &error));
    EXPECT_NE(error.find("cannot be pictured"), std::string::npos);
}

// The host's own texts: the message box's text at the top left on its dark box, the timed text
// centred near the bottom while its time lasts, and gone once it is over.
TEST_F(ConsoleHost, MessageBoxAndTimedTextAreDrawnWhereTheHostPlacesThem) {
    sim::SetScreen(640, 448);
    Type("TIME GET");
    Enter();
    std::vector<sim::HostText> texts = sim::HostTextsOnScreen();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].line.text, "Input accepted");
    EXPECT_TRUE(texts[0].boxed);
    EXPECT_EQ(texts[1].line.text, "Hour: 12, Minute: 0");
    EXPECT_TRUE(texts[1].centred);

    pqsim::Picture picture;
    std::string error;
    ASSERT_TRUE(pqsim::RenderScreen({}, texts, 640, 448, &picture, &error)) << error;
    int messageY = static_cast<int>(texts[0].line.y), timedY = static_cast<int>(texts[1].line.y);
    Ink message = InkBetween(picture, messageY - 4, messageY + 26);
    EXPECT_GT(message.white, 50) << "the message's text";
    EXPECT_GT(message.darker, 2000) << "the dark box behind it";
    Ink timed = InkBetween(picture, timedY, timedY + 32);
    EXPECT_GT(timed.changed, 300);
    EXPECT_EQ(InkBetween(picture, messageY + 30, timedY - 8).changed, 0);
    // Centred: as much ink left of the middle as right of it, give or take a glyph.
    int left = 0, right = 0;
    pqsim::Picture backdrop = pqsim::Backdrop(640, 448);
    for (int y = timedY; y < timedY + 32; ++y)
        for (int x = 0; x < 640; ++x) {
            size_t at = (static_cast<size_t>(y) * 640 + x) * 3;
            if (!std::equal(&picture.rgb[at], &picture.rgb[at] + 3, &backdrop.rgb[at]))
                (x < 320 ? left : right) += 1;
        }
    EXPECT_NEAR(left, right, (left + right) / 8);

    sim::SetClock(600 + 5000); // the value report's 5000 ms are over
    texts = sim::HostTextsOnScreen();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].boxed);
}

// At 1920 by 1080 the console keeps its lines 20 units apart while its text scale grows with the
// screen, so its lines overlap: the picture shows that as the game would.
TEST_F(ConsoleHost, LargeScreensKeepTheConsolesSpacing) {
    sim::SetScreen(1920, 1080);
    sim::PassFrame();
    std::vector<sim::DrawnLine> lines = sim::LastFrameLines();
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_FLOAT_EQ(lines[0].y - lines[1].y, 20.0f);
    EXPECT_GT(lines[0].scaleY * pqsim::kGlyphHeight, 20.0f);
    pqsim::Picture picture = Render(lines, 1920, 1080);
    Ink welcome = InkBetween(picture, static_cast<int>(lines[1].y),
                             static_cast<int>(lines[1].y + lines[1].scaleY * pqsim::kGlyphHeight));
    EXPECT_GT(welcome.bottom - welcome.top, 20) << "taller than the spacing";
}
