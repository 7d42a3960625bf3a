// Mission scripts: the host's table of mission offsets into data/main.scm (mission i starts at
// byte i * 256), and StartScript, which hands out a script record per started script.
#include "host/call_log.h"
#include "host/layout.h"
#include "host/null_returns.h"
#include "host/records.h"
#include "host/routines.h"
#include "platform/image.h"

#include <vector>

namespace sim {
namespace {

constexpr int32_t kMissionStride = 256;
constexpr uint32_t kBufferStartShown = 16;

struct Started {
    int32_t address;
    std::string bufferStart;
    uint32_t bufferDigest;
    uint32_t record;
};
std::vector<Started> started;

std::string Printable(const uint8_t* bytes, uint32_t count) {
    std::string out;
    for (uint32_t i = 0; i < count; ++i)
        out += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    return out;
}

} // namespace

// 32-bit FNV-1a: small, fixed, and easy to compute again in a test.
uint32_t MissionDigest(const uint8_t* bytes, uint32_t count) {
    uint32_t hash = 2166136261u;
    for (uint32_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

namespace missions {

void Reset() {
    started.clear();
    uint32_t offsets = layout::Address(layout::Variable::MissionOffsets);
    for (int32_t mission = 0; mission < kMissionCount; ++mission)
        image::Write<int32_t>(offsets + 4 * mission, mission * kMissionStride);
}

std::vector<uint32_t> Records() {
    std::vector<uint32_t> all;
    for (const Started& script : started)
        all.push_back(script.record);
    return all;
}

} // namespace missions

namespace routines {

uint32_t StartScript(int address) {
    log::Call("StartScript", log::Int(address));
    if (nulls::Active(nulls::Routine::kStartScript))
        return log::Returns(0u, log::Object(0)); // no free script record
    std::vector<uint8_t> buffer(layout::kMissionBufferSize);
    image::ReadBytes(layout::Address(layout::Variable::MissionBuffer), buffer.data(),
                     layout::kMissionBufferSize);
    uint32_t record = records::Allocate(records::kScriptSize);
    started.push_back({address, Printable(buffer.data(), kBufferStartShown),
                       MissionDigest(buffer.data(), layout::kMissionBufferSize), record});
    return log::Returns(record, log::Object(record));
}

} // namespace routines

void SetMissionOffset(int32_t mission, int32_t offset) {
    if (mission >= 0 && mission < kMissionCount)
        image::Write<int32_t>(layout::Address(layout::Variable::MissionOffsets) + 4 * mission,
                              offset);
}

std::vector<StartedScript> Scripts() {
    std::vector<StartedScript> out;
    for (const Started& script : started) {
        uint8_t flag7A = 0, flag85 = 0;
        if (script.record) {
            flag7A = image::Read<uint8_t>(script.record + records::kScriptFlag7A);
            flag85 = image::Read<uint8_t>(script.record + records::kScriptFlag85);
        }
        out.push_back({script.address, script.bufferStart, script.bufferDigest, flag7A, flag85});
    }
    return out;
}

} // namespace sim
