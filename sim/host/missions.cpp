// Mission scripts: the host's table of mission offsets into data/main.scm (mission i starts at
// byte i * 256), and StartScript, which hands out a script record per started script.
#include "call_log.h"
#include "image.h"
#include "layout.h"
#include "records.h"
#include "routines.h"

namespace sim {
namespace {

constexpr int32_t kMissionStride = 256;
constexpr uint32_t kBufferStartShown = 16;

struct Started {
    int32_t address;
    std::string bufferStart;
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

namespace scripts {

void Reset() {
    started.clear();
    uint32_t offsets = layout::Address(layout::Variable::MissionOffsets);
    for (int32_t mission = 0; mission < kMissionCount; ++mission)
        image::Write<int32_t>(offsets + 4 * mission, mission * kMissionStride);
}

} // namespace scripts

namespace routines {

uint32_t StartScript(int address) {
    log::Call("StartScript", log::Int(address));
    uint8_t start[kBufferStartShown];
    image::ReadBytes(layout::Address(layout::Variable::MissionBuffer), start, sizeof start);
    uint32_t record = records::Allocate(records::kScriptSize);
    started.push_back({address, Printable(start, sizeof start), record});
    return log::Returns(record, log::Object(record));
}

} // namespace routines

std::vector<StartedScript> Scripts() {
    std::vector<StartedScript> out;
    for (const Started& script : started) {
        uint8_t flag7A = 0, flag85 = 0;
        if (script.record) {
            flag7A = image::Read<uint8_t>(script.record + records::kScriptFlag7A);
            flag85 = image::Read<uint8_t>(script.record + records::kScriptFlag85);
        }
        out.push_back({script.address, script.bufferStart, flag7A, flag85});
    }
    return out;
}

} // namespace sim
