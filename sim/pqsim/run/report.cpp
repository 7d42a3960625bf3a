// pqsim's end-of-session report: the stand-in host's state as one JSON line or as readable text.
// The field names here are the ones docs/simulator.md lists.
#include "report.h"

#include "json.h"
#include "log_overflow.h"
#include "outcome.h"
#include "sim.h"
#include "text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace pqsim {

namespace {

const char* const kSiteNames[3] = {"frame", "key", "start"};

// ---- JSON --------------------------------------------------------------------------------------

// Where a site's CALL leads, in terms that do not depend on where anything was loaded.
const char* LeadsTo(sim::Site site) {
    uint32_t target = sim::SiteTarget(site);
    if (target == sim::HostSiteTarget(site)) {
        return "host";
    }
    return sim::InPlugin(target) ? "plugin" : "elsewhere";
}

// What the site's passes gave back to the host, against its own target's result.
void WriteReturns(JsonWriter* out, const sim::SiteReturn& returns) {
    out->Key("passes");
    out->Int(returns.passes);
    out->Key("returnsDiffer");
    out->Int(returns.differed);
    out->Key("returned");
    if (returns.passes > 0) {
        out->String(HexText(returns.returned));
    } else {
        out->Null();
    }
    out->Key("targetReturned");
    if (returns.targetReached) {
        out->String(HexText(returns.targetReturned));
    } else {
        out->Null();
    }
}

// The portable form leaves out the load addresses of the plug-in and of the stand-in's own
// routines, which differ between the Linux and the Windows stand-in.
void WriteSites(JsonWriter* out, bool portable) {
    out->Key("sites");
    out->BeginArray();
    for (int i = 0; i < 3; ++i) {
        sim::Site site = static_cast<sim::Site>(i);
        uint32_t target = sim::SiteTarget(site);
        out->BeginObject();
        out->Key("name");
        out->String(kSiteNames[i]);
        out->Key("address");
        out->String(HexText(sim::SiteAddress(site)));
        if (portable) {
            out->Key("leadsTo");
            out->String(LeadsTo(site));
        } else {
            out->Key("target");
            out->String(HexText(target));
            out->Key("symbol");
            out->String(sim::SymbolAt(target));
            out->Key("hostTarget");
            out->String(HexText(sim::HostSiteTarget(site)));
        }
        WriteReturns(out, sim::SiteReturns(site));
        out->EndObject();
    }
    out->EndArray();
}

void WriteColour(JsonWriter* out, const char* name, const uint8_t* colour) {
    out->Key(name);
    out->BeginArray();
    for (int i = 0; i < 4; ++i) {
        out->Int(colour[i]);
    }
    out->EndArray();
}

void WriteScreen(JsonWriter* out) {
    out->Key("screen");
    out->BeginArray();
    for (const sim::DrawnLine& line : sim::LastFrameLines()) {
        out->BeginObject();
        out->Key("x");
        out->Fixed(line.x);
        out->Key("y");
        out->Fixed(line.y);
        out->Key("text");
        out->String(line.text);
        out->Key("scaleX");
        out->Fixed(line.scaleX);
        out->Key("scaleY");
        out->Fixed(line.scaleY);
        WriteColour(out, "colour", line.colour);
        WriteColour(out, "secondColour", line.secondColour);
        out->EndObject();
    }
    out->EndArray();
}

void WritePad(JsonWriter* out) {
    uint16_t word = sim::PadWord();
    out->Key("pad");
    out->BeginObject();
    out->Key("word");
    out->Int(word);
    out->Key("bit4");
    out->Bool((word & sim::kPadLockBit) != 0);
    out->EndObject();
}

void WriteProtections(JsonWriter* out) {
    out->Key("protections");
    out->BeginArray();
    for (const sim::ProtectCall& call : sim::ProtectLog()) {
        out->BeginObject();
        out->Key("address");
        out->String(HexText(call.address));
        out->Key("size");
        out->Int(call.size);
        out->Key("new");
        out->String(HexText(call.newProtection));
        out->Key("old");
        out->String(HexText(call.oldProtection));
        out->Key("ok");
        out->Bool(call.succeeded);
        out->EndObject();
    }
    out->EndArray();
}

void WriteTexts(JsonWriter* out) {
    out->Key("messages");
    out->BeginArray();
    for (const std::string& text : sim::Messages()) {
        out->String(text);
    }
    out->EndArray();
    out->Key("timed");
    out->BeginArray();
    for (const sim::TimedText& timed : sim::TimedTexts()) {
        out->BeginObject();
        out->Key("text");
        out->String(timed.text);
        out->Key("milliseconds");
        out->Int(timed.milliseconds);
        out->EndObject();
    }
    out->EndArray();
}

void WriteScripts(JsonWriter* out) {
    out->Key("scripts");
    out->BeginArray();
    for (const sim::StartedScript& script : sim::Scripts()) {
        out->BeginObject();
        out->Key("address");
        out->Int(script.address);
        out->Key("bufferStart");
        out->String(script.bufferStart);
        out->Key("bufferDigest");
        out->String(HexText(script.bufferDigest));
        out->Key("flag7A");
        out->Int(script.flag7A);
        out->Key("flag85");
        out->Int(script.flag85);
        out->EndObject();
    }
    out->EndArray();
}

void WriteWorld(JsonWriter* out) {
    sim::World world = sim::GetWorld();
    out->Key("world");
    out->BeginObject();
    out->Key("hour");
    out->Int(world.hour);
    out->Key("minute");
    out->Int(world.minute);
    out->Key("timeScale");
    out->Fixed(world.timeScale);
    out->Key("forcedWeather");
    out->Int(world.forcedWeather);
    out->Key("area");
    out->Int(world.area);
    out->Key("maxWanted");
    out->Int(world.maxWanted);
    out->Key("missionFlag");
    out->Int(world.missionFlag);
    WriteScripts(out);
    out->EndObject();
}

void WriteNamedFloats(JsonWriter* out, const char* const* names, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        out->Key(names[i]);
        out->Fixed(values[i]);
    }
}

void WriteWeapons(JsonWriter* out, const std::vector<sim::Weapon>& weapons) {
    out->Key("weapons");
    out->BeginArray();
    for (const sim::Weapon& weapon : weapons) {
        out->BeginObject();
        out->Key("type");
        out->Int(weapon.type);
        out->Key("ammo");
        out->Int(weapon.ammo);
        out->EndObject();
    }
    out->EndArray();
}

void WritePlayer(JsonWriter* out) {
    static const char* const kNames[] = {"x", "y", "z", "health", "armour", "mass", "heading"};
    sim::Player player = sim::GetPlayer();
    const float values[] = {player.x,      player.y,    player.z,      player.health,
                            player.armour, player.mass, player.heading};
    out->Key("player");
    out->BeginObject();
    out->Key("present");
    out->Bool(player.present);
    WriteNamedFloats(out, kNames, values, 7);
    out->Key("wantedRecord");
    out->Bool(player.wantedRecord);
    out->Key("wantedLevel");
    out->Int(player.wantedLevel);
    out->Key("maxWantedLevel");
    out->Int(player.maxWantedLevel);
    WriteWeapons(out, player.weapons);
    out->EndObject();
}

void WriteVehicleFields(JsonWriter* out, const sim::Vehicle& vehicle) {
    static const char* const kNames[] = {"x", "y", "z", "health", "mass"};
    const float values[] = {vehicle.x, vehicle.y, vehicle.z, vehicle.health, vehicle.mass};
    WriteNamedFloats(out, kNames, values, 5);
    out->Key("lock");
    out->Int(vehicle.lock);
    out->Key("heading");
    out->Fixed(vehicle.heading);
}

void WriteVehicle(JsonWriter* out) {
    sim::Vehicle vehicle = sim::GetVehicle();
    out->Key("vehicle");
    if (!vehicle.present) {
        out->Null();
        return;
    }
    out->BeginObject();
    out->Key("model");
    out->Int(vehicle.model);
    WriteVehicleFields(out, vehicle);
    out->Key("defaultMass");
    out->Fixed(vehicle.defaultMass);
    out->EndObject();
}

void WriteCreated(JsonWriter* out) {
    out->Key("created");
    out->BeginArray();
    for (const sim::Vehicle& vehicle : sim::Created()) {
        static const char* const kNames[] = {"x", "y", "z", "heading"};
        const float values[] = {vehicle.x, vehicle.y, vehicle.z, vehicle.heading};
        out->BeginObject();
        out->Key("model");
        out->Int(vehicle.model);
        out->Key("kind");
        out->Int(vehicle.kind);
        WriteNamedFloats(out, kNames, values, 4);
        out->Key("lock");
        out->Int(vehicle.lock);
        out->Key("byte50");
        out->Int(vehicle.byte50);
        out->Key("byte1FB");
        out->Int(vehicle.byte1FB);
        out->EndObject();
    }
    out->EndArray();
}

void WriteOutcomes(JsonWriter* out) {
    out->Key("outcomes");
    out->BeginArray();
    for (const LineOutcome& outcome : RunOutcomes()) {
        out->BeginObject();
        out->Key("line");
        out->String(outcome.line);
        out->Key("verdict");
        out->String(outcome.verdict);
        if (!outcome.message.empty()) {
            out->Key("message");
            out->String(outcome.message);
        }
        if (!outcome.value.empty()) {
            out->Key("value");
            out->String(outcome.value);
        }
        if (!outcome.reason.empty()) {
            out->Key("reason");
            out->String(outcome.reason);
        }
        out->EndObject();
    }
    out->EndArray();
}

// Bytes as hex digits, two per byte, in address order ("005a").
std::string ByteText(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t byte : bytes) {
        text += HexDigits(byte, 2);
    }
    return text;
}

void WriteStrayWrites(JsonWriter* out, const std::vector<sim::StrayWrite>& strays) {
    out->Key("strayWrites");
    out->BeginArray();
    for (const sim::StrayWrite& stray : strays) {
        out->BeginObject();
        out->Key("address");
        out->String(HexText(stray.address));
        out->Key("size");
        out->Int(static_cast<int64_t>(stray.before.size()));
        out->Key("before");
        out->String(ByteText(stray.before));
        out->Key("after");
        out->String(ByteText(stray.after));
        out->EndObject();
    }
    out->EndArray();
}

// Where each lies among the plug-in's calls: after the call of that sequence number.
void WriteHostEvents(JsonWriter* out) {
    out->Key("hostEvents");
    out->BeginArray();
    for (const sim::HostEvent& event : sim::HostEvents()) {
        out->BeginObject();
        out->Key("after");
        out->Int(static_cast<int64_t>(event.after));
        out->Key("frame");
        out->Int(event.frame);
        out->Key("event");
        out->String(event.Print());
        out->EndObject();
    }
    out->EndArray();
}

// What fell out of the log's window before the calls and host events the report still lists.
void WriteLogDropped(JsonWriter* out) {
    sim::LogDropped dropped = sim::DroppedFromLog();
    out->Key("logDropped");
    out->BeginObject();
    out->Key("calls");
    out->Int(static_cast<int64_t>(dropped.calls));
    out->Key("hostEvents");
    out->Int(static_cast<int64_t>(dropped.hostEvents));
    out->EndObject();
}

std::string LogDroppedLine() {
    sim::LogDropped dropped = sim::DroppedFromLog();
    if (dropped.calls == 0 && dropped.hostEvents == 0)
        return "";
    return "call log: the last " + std::to_string(sim::kCallLogWindow) + " entries kept; " +
           std::to_string(dropped.calls) + " calls and " + std::to_string(dropped.hostEvents) +
           " host events before them were not (--trace shows them)\n";
}

void WritePasses(JsonWriter* out) {
    sim::PassCounts passes = sim::HostTargetsReached();
    out->Key("passes");
    out->BeginObject();
    out->Key("frames");
    out->Int(passes.frames);
    out->Key("keys");
    out->Int(passes.keys);
    out->Key("starts");
    out->Int(passes.starts);
    out->EndObject();
}

// ---- Text --------------------------------------------------------------------------------------

std::string Format(const char* format, double value) {
    char text[64];
    int length = std::snprintf(text, sizeof text, format, value);
    return length < 0 ? std::string() : std::string(text);
}

std::string SiteLine(int index) {
    sim::Site site = static_cast<sim::Site>(index);
    uint32_t target = sim::SiteTarget(site);
    std::string symbol = sim::SymbolAt(target);
    std::string name = kSiteNames[index];
    name.resize(6, ' ');
    sim::SiteReturn returns = sim::SiteReturns(site);
    std::string passed = ", " + std::to_string(returns.passes) + " passes";
    if (returns.differed > 0) {
        passed += ", " + std::to_string(returns.differed) +
                  " of them returned other than the host's target";
    }
    return "  " + name + HexText(sim::SiteAddress(site)) + " -> " +
           (symbol.empty() ? HexText(target) : symbol) + " (host target " +
           HexText(sim::HostSiteTarget(site)) + ")" + passed + "\n";
}

std::string ProtectionLine(const sim::ProtectCall& call) {
    std::string change = call.succeeded
                             ? HexText(call.oldProtection) + " -> " + HexText(call.newProtection)
                             : "to " + HexText(call.newProtection) + " refused";
    return "  " + HexText(call.address) + " +" + std::to_string(call.size) + ": " + change;
}

// How often the block of `period` lines at `at` repeats back to back.
size_t Repeats(const std::vector<std::string>& lines, size_t at, size_t period) {
    size_t count = 1;
    while (at + (count + 1) * period <= lines.size() &&
           std::equal(lines.begin() + at, lines.begin() + at + period,
                      lines.begin() + at + count * period)) {
        ++count;
    }
    return count;
}

// One line per protection change; a change, or a pair of changes (an unknown build probes twice
// at every translation), repeated back to back is written once with its count.
std::string ProtectionLines() {
    std::vector<std::string> lines;
    for (const sim::ProtectCall& call : sim::ProtectLog()) {
        lines.push_back(ProtectionLine(call));
    }
    std::string text = "page protection changes (" + std::to_string(lines.size()) + "):\n";
    for (size_t i = 0; i < lines.size();) {
        size_t period = 1, count = Repeats(lines, i, 1);
        if (count == 1 && Repeats(lines, i, 2) > 1) {
            period = 2;
            count = Repeats(lines, i, 2);
        }
        std::string times = count > 1 ? "  (" + std::to_string(count) + " times)" : "";
        text += period == 1 ? lines[i] + times + "\n"
                            : lines[i] + "\n" + lines[i + 1] + "\n  (these two, " +
                                  std::to_string(count) + " times)\n";
        i += period * count;
    }
    return text;
}

std::string ConsoleLines() {
    std::vector<sim::DrawnLine> lines = sim::LastFrameLines();
    if (lines.empty()) {
        return "console: closed (nothing drawn in the last frame)\n";
    }
    std::stable_sort(lines.begin(), lines.end(),
                     [](const sim::DrawnLine& a, const sim::DrawnLine& b) { return a.y < b.y; });
    std::string text = "console (last frame, top to bottom):\n";
    for (const sim::DrawnLine& line : lines) {
        std::string shown = Printable(line.text);
        text += "  y=" + Format("%.1f", line.y) + (shown.empty() ? " |" : " | " + shown) + "\n";
    }
    return text;
}

// The host's own texts as the picture and the live session show them.
std::string HostTextLines() {
    std::string text = "host texts on screen:";
    std::vector<sim::HostText> texts = sim::HostTextsOnScreen();
    for (const sim::HostText& shown : texts) {
        text += std::string("\n  ") +
                (shown.boxed ? "message box, top left at x=" : "timed text, centred at x=") +
                Format("%.1f", shown.line.x) + " y=" + Format("%.1f", shown.line.y) + ": " +
                Printable(shown.line.text);
    }
    return text + (texts.empty() ? " none\n" : "\n");
}

std::string MessageLines() {
    std::vector<std::string> messages = sim::Messages();
    std::string text = "messages (" + std::to_string(messages.size()) + "):\n";
    for (const std::string& message : messages) {
        text += "  " + Printable(message) + "\n";
    }
    return text;
}

std::string TimedLines() {
    std::vector<sim::TimedText> timed = sim::TimedTexts();
    std::string text = "timed texts (" + std::to_string(timed.size()) + "):\n";
    for (const sim::TimedText& entry : timed) {
        text +=
            "  " + Printable(entry.text) + "  [" + std::to_string(entry.milliseconds) + " ms]\n";
    }
    return text;
}

std::string Point(float x, float y, float z) {
    return "(" + Format("%.3f", x) + ", " + Format("%.3f", y) + ", " + Format("%.3f", z) + ")";
}

std::string WorldLine() {
    sim::World world = sim::GetWorld();
    std::string text =
        "world: hour " + std::to_string(world.hour) + ", minute " + std::to_string(world.minute) +
        ", time scale " + Format("%.3f", world.timeScale) + ", weather " +
        std::to_string(world.forcedWeather) + ", area " + std::to_string(world.area) +
        ", maximum wanted level " + std::to_string(world.maxWanted) + ", mission flag " +
        std::to_string(world.missionFlag) + "\n";
    for (const sim::StartedScript& script : sim::Scripts()) {
        text += "script started at " + std::to_string(script.address) + ": buffer \"" +
                Printable(script.bufferStart) + "\"..., digest " + HexText(script.bufferDigest) +
                ", bytes 0x7A " + std::to_string(script.flag7A) + " and 0x85 " +
                std::to_string(script.flag85) + "\n";
    }
    return text;
}

std::string PadLine() {
    uint16_t word = sim::PadWord();
    char text[64];
    std::snprintf(text, sizeof text, "pad word: 0x%04x (bit 4 %s)\n", static_cast<unsigned>(word),
                  (word & sim::kPadLockBit) != 0 ? "set" : "clear");
    return text;
}

std::string ColourText(const uint8_t* colour) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", colour[0], colour[1], colour[2],
                  colour[3]);
    return text;
}

// The text settings the last frame's lines were drawn with, each different one once.
std::string TextSettingLines() {
    std::vector<std::string> seen;
    for (const sim::DrawnLine& line : sim::LastFrameLines()) {
        std::string setting = "text scale " + Format("%.3f", line.scaleX) + " x " +
                              Format("%.3f", line.scaleY) + ", colour " + ColourText(line.colour) +
                              ", second colour " + ColourText(line.secondColour) + "\n";
        if (std::find(seen.begin(), seen.end(), setting) == seen.end()) {
            seen.push_back(setting);
        }
    }
    std::string text;
    for (const std::string& setting : seen) {
        text += "  " + setting;
    }
    return text;
}

std::string PlayerLine() {
    sim::Player player = sim::GetPlayer();
    if (!player.present) {
        return "player: none\n";
    }
    std::string text = "player: at " + Point(player.x, player.y, player.z) + ", health " +
                       Format("%.3f", player.health) +
                       (player.wantedRecord ? "" : ", no wanted record") + ", wanted level " +
                       std::to_string(player.wantedLevel) + " (ceiling " +
                       std::to_string(player.maxWantedLevel) + " in the wanted record), weapons";
    for (const sim::Weapon& weapon : player.weapons) {
        text += " " + std::to_string(weapon.type) + ":" + std::to_string(weapon.ammo);
    }
    return text + (player.weapons.empty() ? " none\n" : "\n");
}

std::string VehicleLines() {
    sim::Vehicle vehicle = sim::GetVehicle();
    std::string text = vehicle.present ? "vehicle: at " + Point(vehicle.x, vehicle.y, vehicle.z) +
                                             ", health " + Format("%.3f", vehicle.health) + "\n"
                                       : "vehicle: none (on foot)\n";
    for (const sim::Vehicle& made : sim::Created()) {
        char bytes[48];
        std::snprintf(bytes, sizeof bytes, ", byte 0x50 0x%02x, byte 0x1FB 0x%02x", made.byte50,
                      made.byte1FB);
        text += "created: model " + std::to_string(made.model) + ", kind " +
                std::to_string(made.kind) + ", at " + Point(made.x, made.y, made.z) + ", heading " +
                Format("%.3f", made.heading) + ", lock " + std::to_string(made.lock) + bytes + "\n";
    }
    return text;
}

std::string OutcomeLines() {
    std::vector<LineOutcome> outcomes = RunOutcomes();
    std::string text = "outcomes (" + std::to_string(outcomes.size()) + "):\n";
    for (const LineOutcome& outcome : outcomes) {
        text += "  " + Printable(outcome.line) + ": " + Printable(outcome.Text()) + "\n";
    }
    return text;
}

std::string StrayLines() {
    std::vector<sim::StrayWrite> strays = sim::StrayWrites();
    if (strays.empty()) {
        return "stray writes: none\n";
    }
    std::string text = "stray writes (host bytes the plug-in was not to touch):\n";
    for (const sim::StrayWrite& stray : strays) {
        text += "  " + HexText(stray.address) + " +" + std::to_string(stray.before.size()) + ": " +
                ByteText(stray.before) + " -> " + ByteText(stray.after) + "\n";
    }
    return text;
}

std::string PassLine() {
    sim::PassCounts passes = sim::HostTargetsReached();
    return "host targets reached: " + std::to_string(passes.frames) + " frames, " +
           std::to_string(passes.keys) + " keys, " + std::to_string(passes.starts) + " starts\n";
}

} // namespace

namespace {

void WriteReport(JsonWriter* out, bool portable) {
    out->Key("build");
    out->Int(sim::CurrentBuild());
    WriteSites(out, portable);
    WriteProtections(out);
    WriteScreen(out);
    WritePad(out);
    WriteTexts(out);
    WriteWorld(out);
    WritePlayer(out);
    WriteVehicle(out);
    WriteCreated(out);
    WriteOutcomes(out);
    WritePasses(out);
    WriteHostEvents(out);
    WriteLogDropped(out);
    WriteStrayWrites(out, sim::StrayWrites());
}

} // namespace

std::string JsonReport() {
    JsonWriter out;
    out.BeginObject();
    WriteReport(&out, false);
    out.EndObject();
    return out.Text();
}

std::string BatchJsonReport(int scenario, bool calls, TraceFilter filter) {
    JsonWriter out;
    out.BeginObject();
    out.Key("scenario");
    out.Int(scenario);
    WriteReport(&out, true);
    if (calls) {
        out.Key("calls");
        out.BeginArray();
        EachTraceLine(false, filter, [&out](const std::string& call) { out.String(call); });
        out.EndArray();
    }
    out.EndObject();
    return out.Text();
}

std::string ScreenReport() {
    return ConsoleLines();
}

std::string ReadableReport() {
    std::string text = "build " + std::to_string(sim::CurrentBuild()) + ", sites:\n";
    for (int i = 0; i < 3; ++i) {
        text += SiteLine(i);
    }
    return text + ProtectionLines() + ConsoleLines() + TextSettingLines() + HostTextLines() +
           PadLine() + MessageLines() + TimedLines() + WorldLine() + PlayerLine() + VehicleLines() +
           OutcomeLines() + PassLine() + LogDroppedLine() + StrayLines();
}

} // namespace pqsim
