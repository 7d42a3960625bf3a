// The host's screen: text state and drawn lines per frame, the message box and timed texts, the
// display record, the millisecond clock and the input pad.
#include "host/call_log.h"
#include "host/layout.h"
#include "host/null_returns.h"
#include "host/records.h"
#include "host/routines.h"
#include "platform/image.h"

#include <cstring>
#include <vector>

namespace sim {
namespace {

struct TextState {
    float scaleX, scaleY;
    uint8_t colour[4], secondColour[4];
    int optionA, optionB;
};

// What the four resets put back. It differs from what the console sets, so a missing setting
// shows in the drawn lines.
constexpr TextState kDefaultState = {1.0f, 1.0f, {0x80, 0x80, 0x80, 0xFF}, {0, 0, 0, 0}, 0, 0};
constexpr int kDefaultScreenWidth = 640, kDefaultScreenHeight = 448;

TextState state;
std::vector<DrawnLine> frameLines, lastFrameLines;
std::vector<std::string> messages;
std::vector<TimedText> timedTexts;
uint32_t pad = 0;

void CopyColour(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, 4);
}

// A colour is handed over by address; the log shows its four components.
std::vector<HostValue> ColourArguments(const uint8_t* colour) {
    if (!colour)
        return {log::Null()};
    return {log::Int(colour[0]), log::Int(colour[1]), log::Int(colour[2]), log::Int(colour[3])};
}

} // namespace

namespace screen {

void Reset() {
    state = kDefaultState;
    frameLines.clear();
    lastFrameLines.clear();
    messages.clear();
    timedTexts.clear();
    pad = records::Allocate(records::kPadSize, "pad");
    SetScreen(kDefaultScreenWidth, kDefaultScreenHeight);
    SetClock(0);
}

void BeginFrame() {
    frameLines.clear();
}
void EndFrame() {
    lastFrameLines.swap(frameLines);
}

uint32_t PadRecord() {
    return pad;
}

} // namespace screen

namespace routines {

void ShowMessageBox(const uint16_t* text, int first, int second) {
    log::Call("ShowMessageBox", log::Wide(text), log::Int(first), log::Int(second));
    messages.push_back(log::DecodeWide(text));
}

void ShowTimedText(const uint16_t* text, int milliseconds, int flag) {
    log::Call("ShowTimedText", log::Wide(text), log::Int(milliseconds), log::Int(flag));
    timedTexts.push_back({log::DecodeWide(text), milliseconds, GetClock()});
}

// The four resets each put back one part of the text state.
void ResetTextState1() {
    log::Call("ResetTextState1");
    state.scaleX = kDefaultState.scaleX;
    state.scaleY = kDefaultState.scaleY;
}

void ResetTextState2() {
    log::Call("ResetTextState2");
    CopyColour(state.colour, kDefaultState.colour);
}

void ResetTextState3() {
    log::Call("ResetTextState3");
    CopyColour(state.secondColour, kDefaultState.secondColour);
}

void ResetTextState4() {
    log::Call("ResetTextState4");
    state.optionA = kDefaultState.optionA;
    state.optionB = kDefaultState.optionB;
}

void SetTextScale(float x, float y) {
    log::Call("SetTextScale", log::Float(x), log::Float(y));
    state.scaleX = x;
    state.scaleY = y;
}

void SetTextOptionA(int value) {
    log::Call("SetTextOptionA", log::Int(value));
    state.optionA = value;
}

void SetTextColour(const uint8_t* colour) {
    log::Append("SetTextColour", ColourArguments(colour));
    if (colour)
        CopyColour(state.colour, colour);
}

void SetTextOptionB(int value) {
    log::Call("SetTextOptionB", log::Int(value));
    state.optionB = value;
}

void SetTextSecondColour(const uint8_t* colour) {
    log::Append("SetTextSecondColour", ColourArguments(colour));
    if (colour)
        CopyColour(state.secondColour, colour);
}

void PrintTextAt(float x, float y, const uint16_t* text) {
    log::Call("PrintTextAt", log::Float(x), log::Float(y), log::Wide(text));
    DrawnLine line{x, y, state.scaleX, state.scaleY, {}, {}, log::DecodeWide(text)};
    CopyColour(line.colour, state.colour);
    CopyColour(line.secondColour, state.secondColour);
    frameLines.push_back(line);
}

// The host has one pad; any other index has none.
uint32_t GetInputPad(int index) {
    log::Call("GetInputPad", log::Int(index));
    uint32_t found = index == 0 && !nulls::Active(nulls::Routine::kGetInputPad) ? pad : 0;
    return log::Returns(found, log::Object(found));
}

} // namespace routines

std::vector<DrawnLine> LastFrameLines() {
    return lastFrameLines;
}

void SetScreen(int width, int height) {
    uint32_t display = layout::Address(layout::Variable::DisplayInfo);
    image::Write<int32_t>(display + layout::kScreenWidth, width);
    image::Write<int32_t>(display + layout::kScreenHeight, height);
}

ScreenSize GetScreen() {
    uint32_t display = layout::Address(layout::Variable::DisplayInfo);
    return {image::Read<int32_t>(display + layout::kScreenWidth),
            image::Read<int32_t>(display + layout::kScreenHeight)};
}

void SetClock(uint32_t milliseconds) {
    image::Write<uint32_t>(layout::Address(layout::Variable::TimeMilliseconds), milliseconds);
}

uint16_t PadWord() {
    return pad ? image::Read<uint16_t>(pad + records::kPadWord) : 0;
}

void SetPadWord(uint16_t value) {
    if (pad)
        image::Write<uint16_t>(pad + records::kPadWord, value);
}

std::vector<std::string> Messages() {
    return messages;
}
std::vector<TimedText> TimedTexts() {
    return timedTexts;
}

uint32_t GetClock() {
    return image::Read<uint32_t>(layout::Address(layout::Variable::TimeMilliseconds));
}

// The stand-in's placement of its own texts, as parts of the screen: the message box's text at
// the top left, the timed text's middle above the console; both scale with the screen's height.
std::vector<HostText> HostTextsOnScreen() {
    constexpr float kMessageX = 0.04f, kMessageY = 0.05f, kMessageScale = 0.7f;
    constexpr float kTimedX = 0.5f, kTimedY = 0.35f, kTimedScale = 0.9f;
    constexpr float kReferenceHeight = 448.0f; // the screen height at which the scales hold
    constexpr uint8_t kMessageColour[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    constexpr uint8_t kTimedColour[4] = {0xF0, 0xD0, 0x60, 0xFF};
    constexpr uint8_t kShadow[4] = {0x00, 0x00, 0x00, 0xFF};
    ScreenSize screen = GetScreen();
    float grow = screen.height > 0 ? screen.height / kReferenceHeight : 1.0f;
    std::vector<HostText> texts;
    auto add = [&](const std::string& text, float x, float y, float scale, const uint8_t* colour,
                   bool centred) {
        DrawnLine line{
            x * screen.width, y * screen.height, scale * grow, scale * grow, {}, {}, text};
        CopyColour(line.colour, colour);
        CopyColour(line.secondColour, kShadow);
        texts.push_back({line, centred, !centred});
    };
    if (!messages.empty())
        add(messages.back(), kMessageX, kMessageY, kMessageScale, kMessageColour, false);
    const TimedText* timed = timedTexts.empty() ? nullptr : &timedTexts.back();
    if (timed != nullptr && timed->milliseconds > 0 &&
        GetClock() - timed->shownAt < static_cast<uint32_t>(timed->milliseconds))
        add(timedTexts.back().text, kTimedX, kTimedY, kTimedScale, kTimedColour, true);
    return texts;
}

} // namespace sim
