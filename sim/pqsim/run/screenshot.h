// Screenshots: the lines drawn in the stand-in host's last frame, rendered as the game would show
// them (a real font, the text scale, the second colour as a shadow) over a backdrop, to a PNG file.
#pragma once

#include "sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pqsim {

// A glyph's height (the font's ascent to descent) in host screen units at text scale 1.0; the
// text scale multiplies it, horizontally and vertically on its own. The y of a drawn line is the
// top of that height.
constexpr float kGlyphHeight = 32.0f;
// The picture is one pixel per host screen unit; larger screens than this are refused.
constexpr int kMaxPictureSide = 8192;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // rows top to bottom, three bytes a pixel
};

// The backdrop alone: a dusk sky over dark ground, standing in for the game picture.
Picture Backdrop(int width, int height);

// Draws the lines over the backdrop of a width x height screen. False with a reason when the
// size cannot be pictured or the font cannot be read.
bool RenderFrame(const std::vector<sim::DrawnLine>& lines, int width, int height, Picture* picture,
                 std::string* error);

// The same with the host's own texts under the lines: the message box's text on a dark box, and
// a centred text placed by its width in the font.
bool RenderScreen(const std::vector<sim::DrawnLine>& lines, const std::vector<sim::HostText>& texts,
                  int width, int height, Picture* picture, std::string* error);

bool WritePng(const Picture& picture, const std::string& path, std::string* error);

// The host's last frame and its own texts at its current screen size, written to path.
bool SaveScreenshot(const std::string& path, std::string* error);

} // namespace pqsim
