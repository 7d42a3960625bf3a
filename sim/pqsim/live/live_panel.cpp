// The live session's status panel: the player with named weapons, the vehicle and the vehicles
// created, the world with the missions started and the pad bit, the timed text while it lasts,
// the outcome of the last submitted line, and pqsim's prompt or what to do next.
#include "pqsim/live/live_panel.h"

#include "pqsim/core/item_names.h"
#include "sim.h"

#include <algorithm>
#include <cstdio>

namespace pqsim {
namespace {

std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string Named(const std::string& name, int32_t number) {
    return (name.empty() ? "?" : name) + " (" + std::to_string(number) + ")";
}

std::string PlayerRow() {
    sim::Player player = sim::GetPlayer();
    if (!player.present) {
        return "player   none";
    }
    return "player   at " + Format("(%.3f, %.3f, %.3f)", player.x, player.y, player.z) +
           Format(", health %.3f, armour %.3f", player.health, player.armour) + ", wanted " +
           std::to_string(player.wantedLevel);
}

std::string WeaponsRow(const PanelState& state) {
    std::vector<sim::Weapon> weapons = sim::GetPlayer().weapons;
    std::string row = "weapons ";
    for (const sim::Weapon& weapon : weapons) {
        row += " " + Named(WeaponName(state.gameDir, weapon.type), weapon.type) + " ammo " +
               std::to_string(weapon.ammo) + ";";
    }
    return weapons.empty() ? row + " none" : row.substr(0, row.size() - 1);
}

std::string VehicleRow(const PanelState& state) {
    sim::Vehicle vehicle = sim::GetVehicle();
    std::string row = vehicle.present
                          ? "vehicle  " +
                                Named(VehicleName(state.gameDir, vehicle.model), vehicle.model) +
                                Format(" at (%.3f, %.3f, %.3f), health %.3f", vehicle.x, vehicle.y,
                                       vehicle.z, vehicle.health) +
                                ", lock " + std::to_string(vehicle.lock)
                          : "vehicle  none (on foot)";
    std::vector<sim::Vehicle> created = sim::Created();
    row += " | created " + std::to_string(created.size());
    for (const sim::Vehicle& made : created) {
        row += " " + Named(VehicleName(state.gameDir, made.model), made.model);
    }
    return row;
}

std::string WorldRow() {
    sim::World world = sim::GetWorld();
    bool held = (sim::PadWord() & sim::kPadLockBit) != 0;
    return "world    " +
           Format("%02.0f:%02.0f, time scale %.3f", world.hour, world.minute, world.timeScale) +
           ", weather " + std::to_string(world.forcedWeather) + ", area " +
           std::to_string(world.area) + " | missions started " +
           std::to_string(sim::Scripts().size()) + " | pad bit " + (held ? "held" : "free");
}

std::string TimedRow(const PanelState& state) {
    std::vector<sim::TimedText> timed = sim::TimedTexts();
    if (timed.empty()) {
        return "timed";
    }
    int64_t left = int64_t(timed.back().milliseconds) - (state.clock - state.timedShownAt);
    if (left <= 0) {
        return "timed";
    }
    return "timed    " + TerminalText(timed.back().text) + Format("  (%.1f s)", left / 1000.0);
}

// The end of an outcome says why ("...; keywords are upper case: TIME"), so where the row is too
// wide its middle gives way: the line is cut to a few words, then the outcome keeps its start and
// its last clause (from its last "; "), or only its end where there is not room for both.
std::string LastLineRow(const PanelState& state, int columns) {
    if (state.lastLine.empty()) {
        return "line     (none submitted yet)";
    }
    const std::string line = TerminalText(state.lastLine);
    const std::string outcome = TerminalText(state.lastOutcome);
    const size_t width = static_cast<size_t>(std::max(columns, 0));
    std::string row = "line     " + line + " -> " + outcome;
    if (row.size() <= width) {
        return row;
    }
    constexpr size_t kLineKept = 24;
    const std::string head =
        "line     " + (line.size() > kLineKept ? line.substr(0, kLineKept - 3) + "..." : line) +
        " -> ";
    const size_t room = width > head.size() ? width - head.size() : 0;
    if (outcome.size() <= room) {
        return head + outcome;
    }
    const size_t clause = outcome.rfind("; ");
    const std::string tail = clause == std::string::npos ? "" : outcome.substr(clause);
    if (tail.empty() || tail.size() + 3 >= room) {
        const size_t kept = room > 3 ? room - 3 : 0;
        return head + "..." + outcome.substr(outcome.size() - std::min(kept, outcome.size()));
    }
    return head + outcome.substr(0, room - tail.size() - 3) + "..." + tail;
}

std::string PromptRow(const PanelState& state) {
    if (state.prompting) {
        return "pqsim> " + TerminalText(state.prompt) + "_   (Enter runs the step, Escape closes)";
    }
    if (sim::HostTargetsReached().starts == 0) {
        return "no game start yet: F2 then 'start' reads the saved places" +
               (state.promptNote.empty() ? "" : " | " + TerminalText(state.promptNote));
    }
    std::string note = state.promptNote.empty() ? "F2 runs a pqsim step: set, start, clock, "
                                                  "screen, shot FILE.png, ..."
                                                : "F2: " + TerminalText(state.promptNote);
    if (!state.ignoredKey.empty()) {
        note += " | ignored key " + state.ignoredKey;
    }
    return note;
}

} // namespace

std::string TerminalText(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        c = (c >= ' ' && c <= '~') ? c : '?';
    }
    return shown;
}

std::vector<std::string> PanelRows(const PanelState& state, int columns) {
    sim::ScreenSize screen = sim::GetScreen();
    std::string header = " pqsim live | build " + std::to_string(sim::CurrentBuild()) +
                         " | host screen " + std::to_string(screen.width) + "x" +
                         std::to_string(screen.height) +
                         " | ` console | F2 pqsim step | F3 calls | F10 quits";
    return {header,     PlayerRow(),     WeaponsRow(state),           VehicleRow(state),
            WorldRow(), TimedRow(state), LastLineRow(state, columns), PromptRow(state)};
}

namespace {

// Runs of the same call become one line with a count: the dispatcher compares a word with many
// keywords in turn.
std::vector<std::string> Collapsed(const std::vector<std::string>& calls) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < calls.size();) {
        size_t same = i;
        while (same < calls.size() && calls[same] == calls[i]) {
            ++same;
        }
        lines.push_back(TerminalText(calls[i]) +
                        (same - i > 1 ? "  x" + std::to_string(same - i) : ""));
        i = same;
    }
    return lines;
}

} // namespace

// The newest calls are kept when they do not all fit: the line's effect comes last.
std::vector<std::string> CallPaneRows(const PanelState& state, int rows) {
    std::vector<std::string> calls = Filtered(state.lineCalls, state.traceFilter);
    std::vector<std::string> lines = Collapsed(calls);
    std::string title = "host calls of the last line (" + std::to_string(calls.size()) +
                        (state.traceFilter == TraceFilter::kAll ? ", all" : ", drawing left out") +
                        "; F3 hides)";
    std::vector<std::string> pane = {title};
    size_t room = rows > 1 ? static_cast<size_t>(rows - 1) : 0;
    size_t first = 0;
    if (lines.size() > room && room > 0) {
        first = lines.size() - (room - 1);
        pane.push_back("... " + std::to_string(first) + " earlier");
    }
    for (size_t i = first; i < lines.size() && pane.size() < static_cast<size_t>(rows); ++i) {
        pane.push_back(lines[i]);
    }
    return pane;
}

} // namespace pqsim
