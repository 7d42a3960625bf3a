// The terminal of the live session in a Windows console, through the Win32 console API: raw key
// events turned into the bytes a terminal sends, the session's escapes drawn on a screen buffer of
// its own, resize events, and the console put back on leaving, on Ctrl-Break, close and crashes.
#include "pqsim/live/terminal.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace pqsim {
namespace terminal {
namespace {

// Keys without a character of their own, as a terminal in application keypad mode sends them.
struct KeyBytes {
    WORD key;
    const char* bytes;
};
const KeyBytes kKeys[] = {
    {VK_RETURN, "\r"},      {VK_BACK, "\x7f"},       {VK_UP, "\x1b[A"},
    {VK_DOWN, "\x1b[B"},    {VK_RIGHT, "\x1b[C"},    {VK_LEFT, "\x1b[D"},
    {VK_HOME, "\x1b[H"},    {VK_END, "\x1b[F"},      {VK_INSERT, "\x1b[2~"},
    {VK_DELETE, "\x1b[3~"}, {VK_PRIOR, "\x1b[5~"},   {VK_NEXT, "\x1b[6~"},
    {VK_F1, "\x1bOP"},      {VK_F2, "\x1bOQ"},       {VK_F3, "\x1bOR"},
    {VK_F4, "\x1bOS"},      {VK_F5, "\x1b[15~"},     {VK_F6, "\x1b[17~"},
    {VK_F7, "\x1b[18~"},    {VK_F8, "\x1b[19~"},     {VK_F9, "\x1b[20~"},
    {VK_F10, "\x1b[21~"},   {VK_F11, "\x1b[23~"},    {VK_F12, "\x1b[24~"},
    {VK_NUMPAD0, "\x1bOp"}, {VK_NUMPAD1, "\x1bOq"},  {VK_NUMPAD2, "\x1bOr"},
    {VK_NUMPAD3, "\x1bOs"}, {VK_NUMPAD4, "\x1bOt"},  {VK_NUMPAD5, "\x1bOu"},
    {VK_NUMPAD6, "\x1bOv"}, {VK_NUMPAD7, "\x1bOw"},  {VK_NUMPAD8, "\x1bOx"},
    {VK_NUMPAD9, "\x1bOy"}, {VK_DIVIDE, "\x1bOo"},   {VK_MULTIPLY, "\x1bOj"},
    {VK_ADD, "\x1bOk"},     {VK_SUBTRACT, "\x1bOm"}, {VK_DECIMAL, "\x1bOn"},
    {VK_ESCAPE, "\x1b"},
};
const char kKeypadEnter[] = "\x1bOM"; // Enter on the keypad: VK_RETURN marked as an extended key

// The console as Enter found it, and the screen buffer the session draws on.
HANDLE input = INVALID_HANDLE_VALUE, shown = INVALID_HANDLE_VALUE, own = INVALID_HANDLE_VALUE;
DWORD savedInputMode = 0;
WORD plainAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
volatile LONG taken = 0, resized = 0, stopSignal = 0;

// Where the session's escapes put the next text, and in which colours.
struct Pen {
    SHORT x = 0, y = 0;
    WORD foreground = 7, background = 0;
    bool bold = false, reverse = false;
} pen;

// Only calls that are safe from the control handler's thread and the crash filter.
void GiveBack() {
    if (InterlockedExchange(&taken, 0) == 0)
        return;
    SetConsoleActiveScreenBuffer(shown);
    SetConsoleMode(input, savedInputMode);
}

BOOL WINAPI OnControl(DWORD event) {
    InterlockedExchange(&stopSignal,
                        event == CTRL_BREAK_EVENT || event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        GiveBack(); // the system ends the process when this returns
    return TRUE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS*) {
    GiveBack();
    return EXCEPTION_CONTINUE_SEARCH;
}

std::string KeyText(const KEY_EVENT_RECORD& key) {
    if (key.wVirtualKeyCode == VK_RETURN && (key.dwControlKeyState & ENHANCED_KEY))
        return kKeypadEnter;
    for (const KeyBytes& entry : kKeys)
        if (entry.key == key.wVirtualKeyCode)
            return entry.bytes;
    char c = key.uChar.AsciiChar;
    return c != 0 ? std::string(1, c) : std::string(); // Ctrl-C and Tab too; Shift alone: nothing
}

// ---- Drawing the session's escapes --------------------------------------------------------------

// ANSI colour numbers run red, green, blue in their bits; the console's run blue, green, red.
WORD ConsoleColour(int ansi) {
    return static_cast<WORD>(((ansi & 1) ? 4 : 0) | (ansi & 2) | ((ansi & 4) ? 1 : 0));
}

WORD Attributes() {
    WORD fg = pen.foreground, bg = pen.background;
    if (pen.reverse)
        std::swap(fg, bg);
    return static_cast<WORD>(fg | (pen.bold ? FOREGROUND_INTENSITY : 0) | (bg << 4));
}

void SelectGraphics(const std::vector<int>& codes) {
    for (int code : codes) {
        if (code == 0) {
            pen.foreground = plainAttributes & 0x0F & ~FOREGROUND_INTENSITY;
            pen.background = (plainAttributes >> 4) & 0x07;
            pen.bold = pen.reverse = false;
        } else if (code == 1) {
            pen.bold = true;
        } else if (code == 7) {
            pen.reverse = true;
        } else if (code >= 30 && code <= 37) {
            pen.foreground = ConsoleColour(code - 30);
        } else if (code >= 40 && code <= 47) {
            pen.background = ConsoleColour(code - 40);
        }
    }
}

void Clear() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(own, &info))
        return;
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y), done = 0;
    FillConsoleOutputCharacterA(own, ' ', cells, {0, 0}, &done);
    FillConsoleOutputAttribute(own, Attributes(), cells, {0, 0}, &done);
}

// Text at the pen, without moving the console's cursor. The screen's last cell stays empty: a
// console drawn on a terminal (Wine's) would scroll the whole screen when it is written.
void Put(const char* text, size_t length) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(own, &info) && pen.y == info.dwSize.Y - 1 &&
        pen.x + static_cast<long>(length) >= info.dwSize.X)
        length = info.dwSize.X - 1 > pen.x ? static_cast<size_t>(info.dwSize.X - 1 - pen.x) : 0;
    DWORD done = 0;
    COORD at = {pen.x, pen.y};
    WriteConsoleOutputCharacterA(own, text, static_cast<DWORD>(length), at, &done);
    FillConsoleOutputAttribute(own, Attributes(), static_cast<DWORD>(length), at, &done);
    pen.x = static_cast<SHORT>(pen.x + static_cast<SHORT>(length));
}

// One control sequence, ESC [ parameters final: cursor placement, colours, clearing.
void Control(const std::string& parameters, char final) {
    std::vector<int> numbers;
    bool privateMode = !parameters.empty() && parameters[0] == '?';
    const char* at = parameters.c_str() + (privateMode ? 1 : 0);
    while (*at) {
        char* end = nullptr;
        numbers.push_back(static_cast<int>(std::strtol(at, &end, 10)));
        at = *end == ';' ? end + 1 : end;
        if (end == at && *at)
            break;
    }
    if (privateMode)
        return; // the alternate screen and the cursor: Enter has its own buffer for them
    if (final == 'H') {
        pen.y = static_cast<SHORT>((numbers.size() > 0 && numbers[0] > 0 ? numbers[0] : 1) - 1);
        pen.x = static_cast<SHORT>((numbers.size() > 1 && numbers[1] > 0 ? numbers[1] : 1) - 1);
    } else if (final == 'm') {
        SelectGraphics(numbers.empty() ? std::vector<int>{0} : numbers);
    } else if (final == 'J') {
        Clear();
    }
}

} // namespace

bool Enter(std::string* error) {
    input = GetStdHandle(STD_INPUT_HANDLE);
    shown = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleMode(input, &savedInputMode) || !GetConsoleScreenBufferInfo(shown, &info)) {
        *error = "the live session needs a console (a Command Prompt or PowerShell window) on "
                 "standard input and output";
        return false;
    }
    own =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (own == INVALID_HANDLE_VALUE) {
        *error =
            "cannot make a console screen buffer (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // A buffer as large as the window: nothing to scroll, and the window's size is the screen's.
    COORD size = {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
                  static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
    SetConsoleScreenBufferSize(own, size);
    CONSOLE_CURSOR_INFO cursor = {1, FALSE};
    SetConsoleCursorInfo(own, &cursor);
    plainAttributes = info.wAttributes;
    pen = Pen();
    SelectGraphics({0});
    resized = 0;
    stopSignal = 0;
    SetConsoleCtrlHandler(OnControl, TRUE);
    SetUnhandledExceptionFilter(OnCrash);
    taken = 1;
    // Keys as they are (Ctrl-C too), no echo, no line editing; and the window's size changes.
    SetConsoleMode(input, ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    SetConsoleActiveScreenBuffer(own);
    return true;
}

void Leave() {
    // The session's screen is cleared before the console's own comes back, as a full-screen
    // program leaves the screen: a Windows console shows its first buffer again at once, but one
    // drawn on a Unix terminal (Wine's) does not redraw it, and the session's last picture would
    // stay under the prompt.
    if (taken) {
        pen = Pen();
        SelectGraphics({0});
        Clear();
    }
    GiveBack();
    SetConsoleCtrlHandler(OnControl, FALSE);
    SetUnhandledExceptionFilter(nullptr);
    if (own != INVALID_HANDLE_VALUE)
        CloseHandle(own);
    own = INVALID_HANDLE_VALUE;
}

bool Size(int* cols, int* rows) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(own, &info))
        return false;
    *cols = info.srWindow.Right - info.srWindow.Left + 1;
    *rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return *cols > 0 && *rows > 0;
}

bool TakeResized() {
    return InterlockedExchange(&resized, 0) != 0;
}

int StopSignal() {
    return static_cast<int>(stopSignal);
}

bool WaitForInput(int milliseconds) {
    return WaitForSingleObject(input, milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0) ==
           WAIT_OBJECT_0;
}

bool Read(std::string* text) {
    DWORD pending = 0;
    if (!GetNumberOfConsoleInputEvents(input, &pending))
        return false;
    INPUT_RECORD events[64];
    DWORD count = 0;
    if (pending == 0)
        return true;
    if (!ReadConsoleInputA(input, events, pending < 64 ? pending : 64, &count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
            resized = 1;
        } else if (events[i].EventType == KEY_EVENT && events[i].Event.KeyEvent.bKeyDown) {
            std::string bytes = KeyText(events[i].Event.KeyEvent);
            for (WORD n = 0; n < events[i].Event.KeyEvent.wRepeatCount; ++n)
                *text += bytes;
        }
    }
    return true;
}

void Write(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7E))
                ++end;
            if (end >= text.size())
                return;
            Control(text.substr(i + 2, end - i - 2), text[end]);
            i = end + 1;
        } else if (text[i] == '\x1b') {
            i += 2; // ESC = and ESC >: the keypad's mode, which the key table already covers
        } else {
            size_t end = text.find('\x1b', i);
            end = end == std::string::npos ? text.size() : end;
            Put(text.data() + i, end - i);
            i = end;
        }
    }
}

} // namespace terminal
} // namespace pqsim
