// The fuzz oracles. The ranges are the host's contract as the stand-in knows it, written here on
// their own so that a plug-in that strays from them is caught rather than agreed with.
#include "fuzz/oracles.h"

#include "fuzz/plugin_globals.h"
#include "pqsim/run/report.h"
#include "sim.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace pqfuzz {

// The console's state, by the plug-in's own symbols.
struct ConsoleState {
    const uint8_t* open;
    const char* commandLine;
    const int32_t* lineLength;
    const char16_t (*history)[64];
    const int32_t* historyWriteIndex;
    const int32_t* recallIndex;
    const char* replyLine;
    const char16_t* replyText;
};

namespace {

constexpr size_t kLineBytes = 64; // CommandLine, ReplyLine; history slots and drawn lines in units
constexpr int32_t kLongestLine = 62; // typed characters
constexpr int32_t kHistorySlots = 10;
constexpr size_t kLongestText = 63; // a shown or drawn text, without its terminator

bool IsWeaponType(int64_t type) { // the types the catalogue's weapon rows map to; never 0
    return (type >= 1 && type <= 33) || type == 36;
}
bool IsVehicleModel(int64_t model) {
    return model >= 130 && model <= 239;
}
bool IsModel(int64_t model) { // a vehicle, or a weapon's model (the stand-in's: 300 + type)
    return IsVehicleModel(model) || IsWeaponType(model - 300);
}
bool IsVehicleSize(int64_t size) {
    return size == 1260 || size == 1216 || size == 1500;
}
bool IsScriptAddress(int64_t address) {
    return address == 0x370E8;
}
bool IsMissionBlock(int64_t count) {
    return count == 35000;
}
bool IsNotNegative(int64_t offset) {
    return offset >= 0;
}

struct ArgumentRule {
    const char* function;
    size_t argument; // 0-based, after the object of a method
    bool (*allowed)(int64_t);
    const char* what;
};

const ArgumentRule kRules[] = {
    {"GetWeaponInfo", 0, IsWeaponType, "a weapon type of the weapon table"},
    {"GiveWeapon", 1, IsWeaponType, "a weapon type of the weapon table"},
    {"SetAmmo", 1, IsWeaponType, "a weapon type of the weapon table"},
    {"GrantAmmo", 1, IsWeaponType, "a weapon type of the weapon table"},
    {"RequestModel", 0, IsModel, "a vehicle model 130..239 or a weapon's model"},
    {"ReleaseModel", 0, IsModel, "a vehicle model 130..239 or a weapon's model"},
    {"IsVehicleKind1", 0, IsVehicleModel, "a vehicle model 130..239"},
    {"IsVehicleKind2", 0, IsVehicleModel, "a vehicle model 130..239"},
    {"IsVehicleKind3", 0, IsVehicleModel, "a vehicle model 130..239"},
    {"ConstructVehicleKind1", 1, IsVehicleModel, "a vehicle model 130..239"},
    {"ConstructVehicleKind2", 1, IsVehicleModel, "a vehicle model 130..239"},
    {"ConstructVehicleKind3", 1, IsVehicleModel, "a vehicle model 130..239"},
    {"HostAllocate", 0, IsVehicleSize, "one of the three vehicle sizes"},
    {"StartScript", 0, IsScriptAddress, "the mission script address 0x370E8"},
    {"ReadFileBlock", 1, IsMissionBlock, "the mission buffer's 35000 bytes"},
    {"SeekFile", 1, IsNotNegative, "an offset from the mission table, never negative"},
};

std::string CheckCall(const sim::HostCall& call) {
    for (const ArgumentRule& rule : kRules) {
        if (call.routine != rule.function)
            continue;
        if (call.arguments.size() <= rule.argument)
            return "host call with too few arguments: " + call.Print();
        const sim::HostValue& value = call.arguments[rule.argument];
        if (value.kind != sim::HostValue::kInt || !rule.allowed(value.integer))
            return "host call outside its contract (wants " + std::string(rule.what) +
                   "): " + call.Print();
    }
    return "";
}

template <class Unit> bool Terminated(const Unit* text, size_t units) {
    for (size_t i = 0; i < units; ++i)
        if (text[i] == 0)
            return true;
    return false;
}

std::string CheckConsole(const ConsoleState& c) {
    if (*c.open > 1)
        return "ConsoleOpen is " + std::to_string(*c.open);
    if (*c.lineLength < 0 || *c.lineLength > kLongestLine)
        return "LineLength is " + std::to_string(*c.lineLength);
    if (*c.historyWriteIndex < 0 || *c.historyWriteIndex >= kHistorySlots)
        return "HistoryWriteIndex is " + std::to_string(*c.historyWriteIndex);
    if (*c.recallIndex < 0 || *c.recallIndex >= kHistorySlots)
        return "RecallIndex is " + std::to_string(*c.recallIndex);
    if (!Terminated(c.commandLine, kLineBytes))
        return "CommandLine is not terminated within 64 bytes";
    if (!Terminated(c.replyLine, kLineBytes))
        return "ReplyLine is not terminated within 64 bytes";
    if (!Terminated(c.replyText, kLineBytes))
        return "ReplyText is not terminated within 64 units";
    for (int32_t slot = 0; slot < kHistorySlots; ++slot)
        if (!Terminated(c.history[slot], kLineBytes))
            return "history slot " + std::to_string(slot) + " is not terminated within 64 units";
    return "";
}

std::string CheckTexts(size_t* messages, size_t* timed) {
    const std::vector<std::string> shown = sim::Messages();
    for (size_t i = *messages; i < shown.size(); ++i)
        if (shown[i].size() > kLongestText)
            return "message box text longer than 63: " + shown[i];
    *messages = shown.size();
    const std::vector<sim::TimedText> timedTexts = sim::TimedTexts();
    for (size_t i = *timed; i < timedTexts.size(); ++i)
        if (timedTexts[i].text.size() > kLongestText)
            return "timed text longer than 63: " + timedTexts[i].text;
    *timed = timedTexts.size();
    for (const sim::DrawnLine& line : sim::LastFrameLines())
        if (line.text.size() > kLongestText)
            return "drawn line longer than 63: " + line.text;
    return "";
}

uint64_t Fold(uint64_t digest, const std::string& text) {
    for (unsigned char c : text)
        digest = (digest ^ c) * 1099511628211ull;
    return digest;
}

template <class T> T Symbol(const char* name, std::string* error) {
    void* address = PluginGlobal(name);
    if (address == nullptr && error->empty())
        *error = std::string("the plug-in has no global ") + name;
    return reinterpret_cast<T>(address);
}

} // namespace

bool Oracles::Attach(std::string* error) {
    static ConsoleState found;
    error->clear();
    found.open = Symbol<const uint8_t*>("ConsoleOpen", error);
    found.commandLine = Symbol<const char*>("CommandLine", error);
    found.lineLength = Symbol<const int32_t*>("LineLength", error);
    found.history = Symbol<const char16_t(*)[64]>("History", error);
    found.historyWriteIndex = Symbol<const int32_t*>("HistoryWriteIndex", error);
    found.recallIndex = Symbol<const int32_t*>("RecallIndex", error);
    found.replyLine = Symbol<const char*>("ReplyLine", error);
    found.replyText = Symbol<const char16_t*>("ReplyText", error);
    console_ = error->empty() ? &found : nullptr;
    messages_ = sim::Messages().size();
    timed_ = sim::TimedTexts().size();
    return console_ != nullptr;
}

std::string Oracles::CaseDigest() {
    const uint64_t digest = Fold(digest_, pqsim::BatchJsonReport(1));
    digest_ = kDigestBasis;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

std::string Oracles::CheckStrayWrites() const {
    const std::vector<sim::StrayWrite> strays = sim::StrayWrites();
    if (strays.empty())
        return "";
    char where[64];
    std::snprintf(where, sizeof where, "0x%x (%zu bytes)", strays.front().address,
                  strays.front().after.size());
    return "stray write into host memory outside the fields the plug-in may write: at " +
           std::string(where);
}

std::string Oracles::Check() {
    const std::vector<uint32_t> broken = sim::BrokenGuards();
    if (!broken.empty()) {
        char where[32];
        std::snprintf(where, sizeof where, "0x%x", broken.front());
        return "stray write into host memory: guard byte at " + std::string(where);
    }
    for (sim::Site site : {sim::kFrameSite, sim::kKeySite, sim::kStartSite})
        if (!sim::InPlugin(sim::SiteTarget(site)))
            return "a call site no longer leads into the plug-in";
    std::string problem = CheckConsole(*console_);
    if (problem.empty())
        problem = CheckTexts(&messages_, &timed_);
    for (const sim::HostCall& call : sim::Calls()) {
        if (problem.empty())
            problem = CheckCall(call);
    }
    if (digesting_)
        for (const std::string& line : sim::Trace())
            digest_ = Fold(digest_, line + "\n");
    sim::ClearCallLog();
    return problem;
}

} // namespace pqfuzz
