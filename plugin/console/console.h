// The console's state, shared by the key and frame hooks, the line editor, the dispatcher, the
// drawing and the command handlers. All of it is global, zero at load.
#pragma once

#include <cstdint>

constexpr int LineCapacity = 64;   // bytes of CommandLine and ReplyLine
constexpr int MaxTypedLength = 62; // typed characters; the cursor and terminator follow
constexpr int HistorySlots = 10;
constexpr int WideLineUnits = 64; // units of a history slot or a drawn line
constexpr char BackQuote = '`';   // toggles the console
static_assert(WideLineUnits >= LineCapacity, "a whole line and its terminator fit a wide line");

// Host key codes with a meaning of their own (the keypad's characters are in key_capture.cpp).
constexpr uint32_t KeyRecallBack = 1019;
constexpr uint32_t KeyRecallForward = 1020;
constexpr uint32_t KeySubmit = 1039;
constexpr uint32_t KeyDelete = 1042;
constexpr uint32_t KeySubmitKeypad = 1045;

// Welcome line: WelcomeStage 0 before the first opening, 1 while the welcome line stands in the
// history (written at the first opening), 2 once the second toggle has wiped it for good.
constexpr uint8_t WelcomeNotYet = 0, WelcomeShown = 1, WelcomeWiped = 2;

// Defined in line_editor.cpp (the frame hooks and handlers share them).
extern "C" {
extern uint8_t ConsoleOpen;                           // 1 while the console is open
extern char CommandLine[LineCapacity];                // the line being typed, then the cursor
extern int32_t LineLength;                            // typed characters in CommandLine
extern uint8_t PendingChar;                           // the key hook's character; one byte writes
extern uint32_t LastKeyCode;                          // the key hook's last code; one word writes
extern char16_t History[HistorySlots][WideLineUnits]; // lines stored, as the host draws them
extern int32_t HistoryWriteIndex;                     // the slot the next stored line takes
extern int32_t RecallIndex;                           // the slot Up and Down recall from
extern uint8_t WelcomeStage;                          // WelcomeNotYet, WelcomeShown, WelcomeWiped
extern char ReplyLine[LineCapacity];                  // a command's reply, stored after its line
extern char16_t ReplyText[WideLineUnits];             // the reply as the host's timed text shows it
extern uint8_t CatalogueLoaded;                       // 1 once the first frame read the catalogue
extern uint8_t PadLockTaken;                          // 1 while the console holds the pad's bit

// The host entry points reached through the redirected calls, and the routines they chain to.
int KeyCaptureHook(void* keyRecord);
int ConsoleFrameHook();
extern uintptr_t SavedFrameTarget;
extern uintptr_t SavedKeyTarget;
}

// Back to the state at load: closed, no welcome yet, empty line, history written from slot 0.
void ResetConsoleState();

// The frame's steps, in the order ConsoleFrameHook (frame.cpp) runs them.
// line_editor.cpp: opening and closing, the pad lock, the editing keys, typing, the cursor.
void ToggleConsole();
void UpdatePadLock();
void RunKeyAction();
void AppendPendingChar();
void ShowCursor();
// draw.cpp: the command line and the history on the host's screen.
void DrawConsole();
