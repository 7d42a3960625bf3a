// The host's screen: text state and drawn lines per frame, the message box and timed texts, the
// display record, the millisecond clock and the input pad.
#include "call_log.h"
#include "image.h"
#include "layout.h"
#include "records.h"
#include "routines.h"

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
    timedTexts.push_back({log::DecodeWide(text), milliseconds});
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
    uint32_t found = index == 0 ? pad : 0;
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

} // namespace sim
