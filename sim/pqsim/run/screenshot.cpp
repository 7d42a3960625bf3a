// Screenshots: rasterises the drawn lines with stb_truetype and DejaVu Sans Mono, blends them over
// a gradient backdrop and writes the PNG with stb_image_write. The one home of both stb bodies.
#include "pqsim/run/screenshot.h"

#include "platform/platform.h"
#include "pqsim/core/paths.h"
#include "pqsim/core/text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// The stb bodies are third-party code compiled here; their warnings are not ours to fix (unused
// static helpers, partly initialised tables) and show wherever the headers are not system ones.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace pqsim {
namespace {

constexpr float kMaxTextScale = 64.0f;          // beyond this a line is not drawn (a runaway scale)
constexpr float kShadowFraction = 1.0f / 16.0f; // shadow offset, as a part of the glyph height

// Backdrop colours from top to bottom: sky, horizon, ground near the horizon, ground at the bottom.
constexpr float kHorizon = 0.62f; // the horizon's height, as a part of the screen from the top
constexpr uint8_t kSkyTop[3] = {18, 28, 58}, kSkyHorizon[3] = {96, 118, 150};
constexpr uint8_t kGroundHorizon[3] = {50, 58, 44}, kGroundBottom[3] = {20, 24, 18};

struct Font {
    std::vector<unsigned char> file; // stb_truetype reads glyphs straight from these bytes
    stbtt_fontinfo info{};
    float ascent = 0; // in font units
};

// Coverage of one line's glyphs, 0..255 a pixel, the picture's size.
struct Mask {
    int width, height;
    std::vector<uint8_t> coverage;
};

const Font* LoadFont(std::string* error) {
    static Font font;
    static bool loaded = false;
    if (loaded) {
        return &font;
    }
    const std::string path = FontFile();
    std::ifstream in(sim::platform::FsPath(path), std::ios::binary);
    font.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font.file.empty() || !stbtt_InitFont(&font.info, font.file.data(), 0)) {
        *error = "cannot read the font " + ShownPath(path);
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    font.ascent = static_cast<float>(ascent);
    loaded = true;
    return &font;
}

uint8_t Mix(uint8_t from, uint8_t to, float t) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
}

void BackdropRow(float t, uint8_t* rgb) {
    bool sky = t < kHorizon;
    const uint8_t* from = sky ? kSkyTop : kGroundHorizon;
    const uint8_t* to = sky ? kSkyHorizon : kGroundBottom;
    float along = sky ? t / kHorizon : (t - kHorizon) / (1.0f - kHorizon);
    for (int c = 0; c < 3; ++c) {
        rgb[c] = Mix(from[c], to[c], along);
    }
}

void DrawGlyph(const stbtt_fontinfo& font, int codepoint, float scaleX, float scaleY, float penX,
               float baseline, Mask* mask) {
    int left = static_cast<int>(std::floor(penX)), base = static_cast<int>(std::floor(baseline));
    float shiftX = penX - left, shiftY = baseline - base;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&font, codepoint, scaleX, scaleY, shiftX, shiftY, &x0, &y0,
                                        &x1, &y1);
    int width = x1 - x0, height = y1 - y0;
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<uint8_t> glyph(static_cast<size_t>(width) * height);
    stbtt_MakeCodepointBitmapSubpixel(&font, glyph.data(), width, height, width, scaleX, scaleY,
                                      shiftX, shiftY, codepoint);
    for (int row = 0; row < height; ++row) {
        int y = base + y0 + row;
        for (int col = 0; col < width && y >= 0 && y < mask->height; ++col) {
            int x = left + x0 + col;
            if (x >= 0 && x < mask->width) {
                uint8_t& cell = mask->coverage[static_cast<size_t>(y) * mask->width + x];
                cell = std::max(cell, glyph[static_cast<size_t>(row) * width + col]);
            }
        }
    }
}

bool Drawable(const sim::DrawnLine& line) {
    auto fine = [](float scale) {
        return std::isfinite(scale) && scale > 0 && scale <= kMaxTextScale;
    };
    return fine(line.scaleX) && fine(line.scaleY) && std::isfinite(line.x) && std::isfinite(line.y);
}

// The host's text is one byte a character; each byte is drawn as the character of that code.
void RasteriseLine(const Font& font, const sim::DrawnLine& line, Mask* mask) {
    float scaleX = stbtt_ScaleForPixelHeight(&font.info, kGlyphHeight * line.scaleX);
    float scaleY = stbtt_ScaleForPixelHeight(&font.info, kGlyphHeight * line.scaleY);
    float penX = line.x, baseline = line.y + font.ascent * scaleY;
    int previous = 0;
    for (unsigned char byte : line.text) {
        int codepoint = byte;
        if (previous) {
            penX += scaleX * stbtt_GetCodepointKernAdvance(&font.info, previous, codepoint);
        }
        DrawGlyph(font.info, codepoint, scaleX, scaleY, penX, baseline, mask);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.info, codepoint, &advance, &bearing);
        penX += scaleX * advance;
        previous = codepoint;
    }
}

// Lays the colour over the picture where the mask covers it, the mask moved by (dx, dy).
void Blend(const Mask& mask, int dx, int dy, const uint8_t* colour, Picture* picture) {
    for (int y = std::max(0, dy); y < picture->height; ++y) {
        for (int x = std::max(0, dx); x < picture->width; ++x) {
            uint8_t cover = mask.coverage[static_cast<size_t>(y - dy) * mask.width + (x - dx)];
            if (cover == 0) {
                continue;
            }
            float alpha = cover / 255.0f * colour[3] / 255.0f;
            uint8_t* pixel = &picture->rgb[(static_cast<size_t>(y) * picture->width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = Mix(pixel[c], colour[c], alpha);
            }
        }
    }
}

void DrawLine(const Font& font, const sim::DrawnLine& line, Picture* picture) {
    if (!Drawable(line) || line.text.empty()) {
        return;
    }
    Mask mask{picture->width, picture->height, {}};
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    RasteriseLine(font, line, &mask);
    int shadow =
        std::max(1, static_cast<int>(std::lround(kGlyphHeight * line.scaleY * kShadowFraction)));
    Blend(mask, shadow, shadow, line.secondColour, picture);
    Blend(mask, 0, 0, line.colour, picture);
}

// The line's width in picture units, as RasteriseLine advances its pen.
float LineWidth(const Font& font, const sim::DrawnLine& line) {
    float scaleX = stbtt_ScaleForPixelHeight(&font.info, kGlyphHeight * line.scaleX);
    float width = 0;
    int previous = 0;
    for (unsigned char byte : line.text) {
        if (previous) {
            width += scaleX * stbtt_GetCodepointKernAdvance(&font.info, previous, byte);
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.info, byte, &advance, &bearing);
        width += scaleX * advance;
        previous = byte;
    }
    return width;
}

// A dark, half-transparent box around a line, a sixth of its glyph height wider on each side.
void DrawBox(const sim::DrawnLine& line, float width, Picture* picture) {
    constexpr uint8_t kBox[3] = {0, 0, 0};
    constexpr float kBoxAlpha = 0.6f;
    float margin = kGlyphHeight * line.scaleY / 6.0f;
    int left = std::max(0, static_cast<int>(line.x - margin));
    int top = std::max(0, static_cast<int>(line.y - margin));
    int right = std::min(picture->width, static_cast<int>(line.x + width + margin));
    int bottom =
        std::min(picture->height, static_cast<int>(line.y + kGlyphHeight * line.scaleY + margin));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            uint8_t* pixel = &picture->rgb[(static_cast<size_t>(y) * picture->width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = Mix(pixel[c], kBox[c], kBoxAlpha);
            }
        }
    }
}

void DrawHostText(const Font& font, sim::HostText text, Picture* picture) {
    if (!Drawable(text.line) || text.line.text.empty()) {
        return;
    }
    float width = LineWidth(font, text.line);
    if (text.centred) {
        text.line.x -= width / 2;
    }
    if (text.boxed) {
        DrawBox(text.line, width, picture);
    }
    DrawLine(font, text.line, picture);
}

} // namespace

Picture Backdrop(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        uint8_t row[3];
        BackdropRow(height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f, row);
        for (int x = 0; x < width; ++x) {
            std::copy(row, row + 3, &picture.rgb[(static_cast<size_t>(y) * width + x) * 3]);
        }
    }
    return picture;
}

bool RenderFrame(const std::vector<sim::DrawnLine>& lines, int width, int height, Picture* picture,
                 std::string* error) {
    return RenderScreen(lines, {}, width, height, picture, error);
}

bool RenderScreen(const std::vector<sim::DrawnLine>& lines, const std::vector<sim::HostText>& texts,
                  int width, int height, Picture* picture, std::string* error) {
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        *error = "a screen of " + std::to_string(width) + " by " + std::to_string(height) +
                 " cannot be pictured (each side 1 to " + std::to_string(kMaxPictureSide) + ")";
        return false;
    }
    const Font* font = LoadFont(error);
    if (font == nullptr) {
        return false;
    }
    *picture = Backdrop(width, height);
    for (const sim::HostText& text : texts) {
        DrawHostText(*font, text, picture);
    }
    for (const sim::DrawnLine& line : lines) {
        DrawLine(*font, line, picture);
    }
    return true;
}

// The file is opened and closed here rather than by stb, so that a failure can say why.
bool WritePng(const Picture& picture, const std::string& path, std::string* error) {
    std::FILE* file = sim::platform::OpenFile(path, "wb");
    if (file == nullptr) {
        *error = "cannot write '" + ShownPath(path) + "': " + std::strerror(errno);
        return false;
    }
    auto put = [](void* context, void* data, int size) {
        std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(context));
    };
    bool encoded = stbi_write_png_to_func(put, file, picture.width, picture.height, 3,
                                          picture.rgb.data(), picture.width * 3) != 0;
    bool failed = std::ferror(file) != 0;
    int reason = errno;
    failed = std::fclose(file) != 0 || failed;
    reason = failed && reason == 0 ? errno : reason;
    if (!encoded || failed) {
        *error = "cannot write '" + ShownPath(path) +
                 "': " + (encoded ? std::strerror(reason) : "the picture could not be encoded");
        return false;
    }
    return true;
}

bool SaveScreenshot(const std::string& path, std::string* error) {
    sim::ScreenSize screen = sim::GetScreen();
    Picture picture;
    return RenderScreen(sim::LastFrameLines(), sim::HostTextsOnScreen(), screen.width,
                        screen.height, &picture, error) &&
           WritePng(picture, path, error);
}

} // namespace pqsim
