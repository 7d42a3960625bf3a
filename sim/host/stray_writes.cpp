// Host memory the plug-in was not allowed to touch: a copy of the host range that every write of
// the stand-in's own keeps up to date, so that whatever else differs from it the plug-in wrote.
//
// The copy is taken when Boot has built the host. Before the stand-in writes any bytes, those
// bytes are compared with the copy first, so a later write of the host's cannot hide an earlier one
// of the plug-in's; StrayWrites compares the whole range. Bytes that host routines write through a
// pointer the plug-in handed them (a file block read into a buffer) count as the plug-in's.
#include "host/layout.h"
#include "host/records.h"
#include "host/routines.h"
#include "platform/image.h"

#include <algorithm>
#include <map>
#include <vector>

namespace sim {
namespace {

using namespace records;

struct Field {
    uint32_t offset, size;
};

// What the commands and the console may write, per kind of host record.
constexpr Field kPlayerWritable[] = {{kMass, 4}, {kPlayerHealth, 4}, {kPlayerArmour, 4}};
constexpr Field kVehicleWritable[] = {{kPositionX, 12},    {kVehicleFlags50, 1},
                                      {kMass, 4},          {kVehicleFlags1FB, 1},
                                      {kVehicleHealth, 4}, {kVehicleLock, 4}};
constexpr Field kPadWritable[] = {{kPadWord, 2}};
constexpr Field kScriptWritable[] = {{kScriptFlag7A, 1}, {kScriptFlag85, 1}};
constexpr layout::Variable kWrittenVariables[] = {
    layout::Variable::ClockHours,    layout::Variable::ClockMinutes, layout::Variable::TimeScale,
    layout::Variable::ForcedWeather, layout::Variable::CurrentArea,  layout::Variable::MissionFlag,
    layout::Variable::MissionBuffer,
};
constexpr uint32_t kSiteSize = 5;
constexpr uint32_t kRangeSize = kRangeEnd - kRangeBegin;
constexpr uint32_t kRunSize = 16 * image::kPageSize; // the pages compared at once

struct Change {
    uint8_t before, after;
};

bool watching = false;
std::vector<uint8_t> copy;             // the host range as the stand-in last wrote it
std::map<uint32_t, Change> strayBytes; // by address

using Ranges = std::vector<std::pair<uint32_t, uint32_t>>; // [begin, end)

template <size_t N> void AddFields(Ranges* ranges, uint32_t record, const Field (&fields)[N]) {
    if (record == 0)
        return;
    for (const Field& field : fields)
        ranges->emplace_back(record + field.offset, record + field.offset + field.size);
}

Ranges Allowed() {
    Ranges ranges;
    for (layout::Variable variable : kWrittenVariables) {
        uint32_t at = layout::Address(variable);
        ranges.emplace_back(at, at + layout::Size(variable));
    }
    for (Site site : {kFrameSite, kKeySite, kStartSite})
        ranges.emplace_back(SiteAddress(site), SiteAddress(site) + kSiteSize);
    AddFields(&ranges, player::Record(), kPlayerWritable);
    AddFields(&ranges, screen::PadRecord(), kPadWritable);
    for (uint32_t vehicle : vehicles::Records())
        AddFields(&ranges, vehicle, kVehicleWritable);
    for (uint32_t script : missions::Records())
        AddFields(&ranges, script, kScriptWritable);
    return ranges;
}

bool IsAllowed(const Ranges& ranges, uint32_t address) {
    return std::any_of(ranges.begin(), ranges.end(), [address](const auto& range) {
        return address >= range.first && address < range.second;
    });
}

// Notes every byte of [address, address + size) that differs from the copy, and takes it into the
// copy; the host's own range of bytes is read whatever its pages' protection.
void Compare(uint32_t address, uint32_t size) {
    const uint8_t* was = copy.data() + (address - kRangeBegin);
    if (image::Matches(address, was, size))
        return;
    std::vector<uint8_t> now(size);
    image::ReadBytes(address, now.data(), size);
    if (std::equal(now.begin(), now.end(), was))
        return;
    Ranges allowed = Allowed();
    for (uint32_t i = 0; i < size; ++i) {
        if (now[i] == was[i] || IsAllowed(allowed, address + i))
            continue;
        auto [entry, added] = strayBytes.try_emplace(address + i, Change{was[i], now[i]});
        if (!added)
            entry->second.after = now[i];
    }
    std::copy(now.begin(), now.end(), copy.begin() + (address - kRangeBegin));
}

void BeforeHostWrite(uint32_t address, const void* bytes, uint32_t size) {
    if (!watching)
        return;
    Compare(address, size);
    const auto* from = static_cast<const uint8_t*>(bytes);
    std::copy(from, from + size, copy.begin() + (address - kRangeBegin));
}

} // namespace

namespace strays {

void Stop() {
    watching = false;
    strayBytes.clear();
}

void Start() {
    copy.resize(kRangeSize);
    image::ReadBytes(kRangeBegin, copy.data(), kRangeSize);
    image::WatchWrites(&BeforeHostWrite);
    watching = true;
}

} // namespace strays

std::vector<StrayWrite> StrayWrites() {
    if (!watching)
        return {};
    // Nearly all of the range is as the copy has it: a run of pages compared in place costs far
    // less than each page read out, and every report and fuzz case looks at the whole range.
    for (uint32_t run = kRangeBegin; run < kRangeEnd; run += kRunSize) {
        const uint32_t size = std::min(kRunSize, kRangeEnd - run);
        if (image::Matches(run, copy.data() + (run - kRangeBegin), size))
            continue;
        for (uint32_t page = run; page < run + size; page += image::kPageSize)
            Compare(page, image::kPageSize);
    }
    std::vector<StrayWrite> runs;
    for (const auto& [address, change] : strayBytes) {
        if (change.before == change.after)
            continue; // written and put back
        if (runs.empty() || runs.back().address + runs.back().before.size() != address)
            runs.push_back({address, {}, {}});
        runs.back().before.push_back(change.before);
        runs.back().after.push_back(change.after);
    }
    return runs;
}

} // namespace sim
