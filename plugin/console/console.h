// The console's state, shared by the key and frame hooks, the line editor, the dispatcher, the
// drawing and the command handlers. All of it is global, zero at load.
#pragma once

#include <cstdint>

constexpr int LineCapacity = 64;   // bytes of CommandLine and ReplyLine
constexpr int MaxTypedLength = 62; // typed characters; the cursor and terminator follow
constexpr int HistorySlots = 10;
constexpr int WideLineUnits = 64; // units of a history slot or a drawn line
constexpr char BackQuote = '`';   // toggles the console

// Host key codes with a meaning of their own (the keypad's characters are in key_capture.cpp).
constexpr uint32_t KeyRecallBack = 1019;
constexpr uint32_t KeyRecallForward = 1020;
constexpr uint32_t KeySubmit = 1039;
constexpr uint32_t KeyDelete = 1042;
constexpr uint32_t KeySubmitKeypad = 1045;

extern "C" {
extern uint8_t ConsoleOpen;
extern char CommandLine[LineCapacity];
extern int32_t LineLength;
extern uint8_t PendingChar;  // written by the key hook, one byte at a time
extern uint32_t LastKeyCode; // written by the key hook, one word at a time
extern char16_t History[HistorySlots][WideLineUnits];
extern int32_t HistoryWriteIndex;
extern int32_t RecallIndex;
extern uint8_t WelcomeStage;
extern char ReplyLine[LineCapacity];
extern char16_t ReplyText[WideLineUnits];
extern uint8_t CatalogueLoaded;
extern uint8_t PadLockTaken;

// The host entry points reached through the redirected calls, and the routines they chain to.
int KeyCaptureHook(void* keyRecord);
int ConsoleFrameHook();
extern uintptr_t SavedFrameTarget;
extern uintptr_t SavedKeyTarget;
}

// Back to the state at load: closed, no welcome yet, empty line, history written from slot 0.
void ResetConsoleState();

// The frame's steps, in the order ConsoleFrameHook runs them.
void ToggleConsole();
void UpdatePadLock();
void RunKeyAction();
void AppendPendingChar();
void ShowCursor();
void DrawConsole();
