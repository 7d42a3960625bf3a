// pqsim's live session: the key map from terminal input to host key codes, the frame loop on the
// host's clock, and the drawing of the host's lines and a status panel on the terminal.
#include "interactive.h"

#include "keys.h"
#include "terminal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

namespace pqsim {
namespace {

constexpr int kFrameMilliseconds = 33; // about 30 frames a second
constexpr int kDefaultCols = 80, kDefaultRows = 24;
constexpr char kEscape = '\x1b';

// What the terminal sends for the host's keys that are not printable characters. Cursor keys
// come in both the normal (ESC [) and the application (ESC O) form; the keypad sends its own
// codes in application keypad mode, which the session turns on.
struct KeySequence {
    const char* bytes;
    int32_t code;
};
using namespace sim::keys;
const KeySequence kKeyMap[] = {
    {"\r", kEnter},           {"\n", kEnter},     // as some terminals send it
    {"\x7f", kBackspace},     {"\b", kBackspace}, // as some terminals send it
    {"\x1b[A", kUp},          {"\x1bOA", kUp},    // application cursor keys
    {"\x1b[B", kDown},        {"\x1bOB", kDown},  // application cursor keys
    {"\x1bOo", kKeypadSlash}, {"\x1bOj", kKeypadStar},  {"\x1bOk", kKeypadPlus},
    {"\x1bOm", kKeypadMinus}, {"\x1bOn", kKeypadPoint}, {"\x1bOq", kKeypad1},
    {"\x1bOr", kKeypad2},     {"\x1bOs", kKeypad3},     {"\x1bOt", kKeypad4},
    {"\x1bOu", kKeypad5},     {"\x1bOv", kKeypad6},     {"\x1bOw", kKeypad7},
    {"\x1bOx", kKeypad8},     {"\x1bOy", kKeypad9},     {"\x1bOp", kKeypad0},
    {"\x1bOM", kKeypadEnter},
};
constexpr int32_t kFirstPrintable = 32, kLastPrintable = 126;

// ---- Keys --------------------------------------------------------------------------------------

// The length of the escape sequence at the front of input (ESC [ ... final byte, ESC O x, or
// ESC and one more byte), or 0 when input ends before it does.
size_t EscapeLength(const std::string& input) {
    if (input.size() < 2) {
        return 0;
    }
    if (input[1] == '[') {
        for (size_t i = 2; i < input.size(); ++i) {
            if (input[i] >= 0x40 && input[i] <= 0x7E) {
                return i + 1;
            }
        }
        return 0;
    }
    if (input[1] == 'O') {
        return input.size() >= 3 ? 3 : 0;
    }
    return 2; // Alt with a key
}

TerminalKey Lookup(const std::string& sequence) {
    TerminalKey key;
    key.length = sequence.size();
    for (const KeySequence& entry : kKeyMap) {
        if (sequence == entry.bytes) {
            key.code = entry.code;
            key.known = true;
        }
    }
    unsigned char first = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1 && first >= kFirstPrintable && first <= kLastPrintable) {
        key.code = first;
        key.known = true;
    }
    return key;
}

std::string KeyName(const std::string& sequence) {
    std::string name;
    for (unsigned char c : sequence) {
        if (c == kEscape) {
            name += name.empty() ? "ESC" : " ESC";
        } else if (c < 32 || c == 127) {
            name += "^" + std::string(1, static_cast<char>(c ^ 0x40));
        } else if (c > 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            name += hex;
        } else {
            name += static_cast<char>(c);
        }
    }
    return name;
}

// ---- Drawing -----------------------------------------------------------------------------------

std::string Printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        c = (c >= kFirstPrintable && c <= kLastPrintable) ? c : '?';
    }
    return shown;
}

// A row of the terminal, cols wide, with text laid over it from a column.
void Lay(std::string* row, int col, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        long at = col + static_cast<long>(i);
        if (at >= 0 && at < static_cast<long>(row->size())) {
            (*row)[static_cast<size_t>(at)] = text[i];
        }
    }
}

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string PlayerText() {
    sim::Player player = sim::GetPlayer();
    if (!player.present) {
        return "player   none";
    }
    return "player   at " + Format("(%.3f, %.3f, %.3f)", player.x, player.y, player.z) +
           Format(", health %.3f, armour %.3f", player.health, player.armour) + ", wanted " +
           std::to_string(player.wantedLevel) + ", weapons " +
           std::to_string(player.weapons.size());
}

std::string VehicleText() {
    sim::Vehicle vehicle = sim::GetVehicle();
    if (!vehicle.present) {
        return "vehicle  none (on foot)";
    }
    return "vehicle  model " + std::to_string(vehicle.model) + " at " +
           Format("(%.3f, %.3f, %.3f), health %.3f", vehicle.x, vehicle.y, vehicle.z,
                  vehicle.health) +
           ", lock " + std::to_string(vehicle.lock);
}

std::string WorldText() {
    sim::World world = sim::GetWorld();
    return "world    " +
           Format("%02.0f:%02.0f, time scale %.3f", world.hour, world.minute, world.timeScale) +
           ", weather " + std::to_string(world.forcedWeather) + ", area " +
           std::to_string(world.area);
}

// The session's state beyond the host: its clock, the terminal and what is shown.
struct Live {
    int cols = kDefaultCols, rows = kDefaultRows;
    uint32_t clock = 0;
    std::deque<int32_t> keys;
    std::string input, endedBy;
    size_t timedSeen = 0;           // timed texts already noticed
    uint32_t timedShownAt = 0;      // host clock when the newest one appeared
    std::vector<std::string> shown; // the terminal's rows as last written
};

std::string TimedText(const Live& live) {
    std::vector<sim::TimedText> timed = sim::TimedTexts();
    if (timed.empty()) {
        return "timed";
    }
    int64_t left = int64_t(timed.back().milliseconds) - (live.clock - live.timedShownAt);
    if (left <= 0) {
        return "timed";
    }
    return "timed    " + Printable(timed.back().text) + Format("  (%.1f s)", left / 1000.0);
}

std::vector<std::string> PanelRows(const Live& live) {
    sim::ScreenSize screen = sim::GetScreen();
    std::vector<std::string> messages = sim::Messages();
    std::string header = " pqsim live | build " + std::to_string(sim::CurrentBuild()) +
                         " | host screen " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height) +
                         " | ` opens the console | F10 or Ctrl-C quits";
    return {header,
            PlayerText(),
            VehicleText(),
            WorldText(),
            "message  " + (messages.empty() ? std::string() : Printable(messages.back())),
            TimedText(live)};
}

int ScreenRows(const Live& live) {
    return std::max(1, live.rows - kPanelRows);
}

// The host's lines at their positions, scaled from host units to character cells.
void LayHostLines(const Live& live, std::vector<std::string>* rows) {
    sim::ScreenSize screen = sim::GetScreen();
    if (screen.width <= 0 || screen.height <= 0) {
        return;
    }
    for (const sim::DrawnLine& line : sim::LastFrameLines()) {
        double row = std::floor(line.y * ScreenRows(live) / screen.height);
        double col = std::floor(line.x * live.cols / screen.width);
        if (row >= 0 && row < ScreenRows(live) && std::fabs(col) < live.cols) {
            Lay(&(*rows)[static_cast<size_t>(row)], static_cast<int>(col), Printable(line.text));
        }
    }
}

std::vector<std::string> Compose(const Live& live) {
    std::vector<std::string> rows(static_cast<size_t>(live.rows),
                                  std::string(static_cast<size_t>(live.cols), ' '));
    LayHostLines(live, &rows);
    std::vector<std::string> panel = PanelRows(live);
    for (size_t i = 0; i < panel.size(); ++i) {
        size_t row = static_cast<size_t>(ScreenRows(live)) + i;
        if (row < rows.size()) {
            Lay(&rows[row], 0, panel[i]);
        }
    }
    return rows;
}

// The screen area in bold white on blue, the panel's header in reverse video, the rest plain.
const char* RowStyle(const Live& live, size_t row) {
    int screenRows = ScreenRows(live);
    if (static_cast<int>(row) < screenRows) {
        return "\x1b[0;1;37;44m";
    }
    return static_cast<int>(row) == screenRows ? "\x1b[0;7m" : "\x1b[0m";
}

// Writes only the rows that changed since the last frame.
void Draw(Live* live) {
    std::vector<std::string> rows = Compose(*live);
    std::string out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i < live->shown.size() && live->shown[i] == rows[i]) {
            continue;
        }
        out += "\x1b[" + std::to_string(i + 1) + ";1H" + RowStyle(*live, i) + rows[i];
    }
    if (!out.empty()) {
        terminal::Write(out + "\x1b[0m");
    }
    live->shown.swap(rows);
}

// ---- Session -----------------------------------------------------------------------------------

void FitScreen(Live* live) {
    int cols = 0, rows = 0;
    if (terminal::Size(&cols, &rows)) {
        live->cols = cols;
        live->rows = rows;
    }
    sim::ScreenSize screen = HostScreenFor(live->cols, live->rows);
    sim::SetScreen(screen.width, screen.height);
    live->shown.clear();
    terminal::Write("\x1b[0m\x1b[2J");
}

// Moves whole keys from the input to the queue; false at a key outside the host's set.
bool TakeKeys(Live* live, bool final) {
    for (;;) {
        TerminalKey key = ReadTerminalKey(live->input, final);
        if (key.length == 0) {
            return true;
        }
        std::string sequence = live->input.substr(0, key.length);
        live->input.erase(0, key.length);
        if (!key.known) {
            live->endedBy = "by the key " + KeyName(sequence);
            return false;
        }
        live->keys.push_back(key.code);
    }
}

bool ReadKeys(Live* live, int waitMilliseconds) {
    if (!terminal::WaitForInput(waitMilliseconds)) {
        return TakeKeys(live, true);
    }
    if (!terminal::Read(&live->input)) {
        live->endedBy = "at the end of input";
        return false;
    }
    return TakeKeys(live, false);
}

// One host frame: the clock, at most one key (the console takes one key a frame), the frame.
void RunFrame(Live* live) {
    sim::SetClock(live->clock);
    if (!live->keys.empty()) {
        sim::PassKey(live->keys.front());
        live->keys.pop_front();
    }
    sim::PassFrame();
    size_t timedCount = sim::TimedTexts().size();
    if (timedCount != live->timedSeen) {
        live->timedSeen = timedCount;
        live->timedShownAt = live->clock;
    }
}

void Loop(Live* live) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now(), next = start;
    for (;;) {
        int wait = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count());
        if (!ReadKeys(live, wait)) {
            return;
        }
        if (terminal::StopSignal() != 0) {
            live->endedBy = "by signal " + std::to_string(terminal::StopSignal());
            return;
        }
        if (Clock::now() < next) {
            continue; // input came early; the frame is not due yet
        }
        if (terminal::TakeResized()) {
            FitScreen(live);
        }
        live->clock = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        RunFrame(live);
        Draw(live);
        next += std::chrono::milliseconds(kFrameMilliseconds);
        next = std::max(next, Clock::now()); // a slow frame delays the next, never bunches them
    }
}

} // namespace

TerminalKey ReadTerminalKey(const std::string& input, bool final) {
    if (input.empty()) {
        return {};
    }
    if (input[0] != kEscape) {
        return Lookup(input.substr(0, 1));
    }
    size_t length = EscapeLength(input);
    if (length == 0) {
        if (!final) {
            return {};
        }
        length = input.size(); // a lone Escape, or a sequence cut short
    }
    return Lookup(input.substr(0, length));
}

sim::ScreenSize HostScreenFor(int cols, int rows) {
    int screenRows = std::max(1, rows - kPanelRows);
    double height = 2.0 * kLiveScreenWidth * screenRows / std::max(1, cols);
    return {kLiveScreenWidth, std::max(1, static_cast<int>(std::lround(height)))};
}

bool RunLiveSession(std::string* error) {
    if (!terminal::Enter(error)) {
        return false;
    }
    Live live;
    live.timedSeen = sim::TimedTexts().size();
    FitScreen(&live);
    if (sim::HostTargetsReached().starts == 0) {
        sim::PassGameStart(); // as the game does once it is up: the saved locations are read
    }
    Loop(&live);
    terminal::Leave();
    std::fprintf(stderr, "pqsim: live session ended %s\n", live.endedBy.c_str());
    return true;
}

} // namespace pqsim
