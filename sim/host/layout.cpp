// Where the host's functions and variables sit: the table of what the stand-in places (by
// reference address, translated per build), the no-overlap check and the function stubs.
#include "host/layout.h"

#include "branch.h"
#include "host/records.h"
#include "host/routines.h"
#include "platform/image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sim::layout {
namespace {

struct HostFunction {
    const char* name;
    uint32_t reference;
    uint32_t routine;
};

using namespace routines;

// The 49 functions the plug-in calls through its bindings, then the two it translates at use.
const HostFunction kFunctions[] = {
    {"ScanFormatted", 0x64A730, image::CodeAddress(&ScanFormatted)},
    {"PrintFormatted", 0x648C10, image::CodeAddress(&PrintFormatted)},
    {"CompareText", 0x642620, image::CodeAddress(&CompareText)},
    {"OpenFile", 0x48DF90, image::CodeAddress(&OpenFile)},
    {"ReadFileLine", 0x48DEB0, image::CodeAddress(&ReadFileLine)},
    {"ReadFileBlock", 0x48DF50, image::CodeAddress(&ReadFileBlock)},
    {"SeekFile", 0x48DEE0, image::CodeAddress(&SeekFile)},
    {"CloseFile", 0x48DEA0, image::CodeAddress(&CloseFile)},
    {"SetFileDirectory", 0x48E030, image::CodeAddress(&SetFileDirectory)},
    {"LookupText", 0x584F30, image::CodeAddress(&LookupText)},
    {"ShowMessageBox", 0x55BFC0, image::CodeAddress(&ShowMessageBox)},
    {"ShowTimedText", 0x584410, image::CodeAddress(&ShowTimedText)},
    {"ResetTextState1", 0x550110, image::CodeAddress(&ResetTextState1)},
    {"ResetTextState2", 0x550140, image::CodeAddress(&ResetTextState2)},
    {"ResetTextState3", 0x5500D0, image::CodeAddress(&ResetTextState3)},
    {"ResetTextState4", 0x550020, image::CodeAddress(&ResetTextState4)},
    {"SetTextScale", 0x550230, image::CodeAddress(&SetTextScale)},
    {"SetTextOptionA", 0x54FFE0, image::CodeAddress(&SetTextOptionA)},
    {"SetTextColour", 0x550170, image::CodeAddress(&SetTextColour)},
    {"SetTextOptionB", 0x54FF20, image::CodeAddress(&SetTextOptionB)},
    {"SetTextSecondColour", 0x54FF30, image::CodeAddress(&SetTextSecondColour)},
    {"PrintTextAt", 0x551040, image::CodeAddress(&PrintTextAt)},
    {"GetInputPad", 0x4AB060, image::CodeAddress(&GetInputPad)},
    {"GetPlayerCharacter", 0x4BC120, image::CodeAddress(&GetPlayerCharacter)},
    {"GetPlayerVehicle", 0x4BC1E0, image::CodeAddress(&GetPlayerVehicle)},
    {"GetPlayerHeading", 0x4BBF70, image::CodeAddress(&GetPlayerHeading)},
    {"SetHeading", 0x4BBA80, image::CodeAddress(&SetHeading)},
    {"SetWantedLevel", 0x4D1F80, image::CodeAddress(&SetWantedLevel)},
    {"SetMaximumWantedLevel", 0x4D1E90, image::CodeAddress(&SetMaximumWantedLevel)},
    {"LoadAreaAt", 0x62A140, image::CodeAddress(&LoadAreaAt)},
    {"FindGroundHeight", 0x4D5540, image::CodeAddress(&FindGroundHeight)},
    {"FindGroundHeightBelow", 0x4D53A0, image::CodeAddress(&FindGroundHeightBelow)},
    {"RequestModel", 0x40E310, image::CodeAddress(&RequestModel)},
    {"LoadRequestedModels", 0x40B5F0, image::CodeAddress(&LoadRequestedModels)},
    {"ReleaseModel", 0x40AEA0, image::CodeAddress(&ReleaseModel)},
    {"IsVehicleKind1", 0x55F4E0, image::CodeAddress(&IsVehicleKind1)},
    {"IsVehicleKind2", 0x55F540, image::CodeAddress(&IsVehicleKind2)},
    {"IsVehicleKind3", 0x55F510, image::CodeAddress(&IsVehicleKind3)},
    {"HostAllocate", 0x5BAB20, image::CodeAddress(&HostAllocate)},
    {"ConstructVehicleKind1", 0x615740, image::CodeAddress(&ConstructVehicleKind1)},
    {"ConstructVehicleKind2", 0x5A6470, image::CodeAddress(&ConstructVehicleKind2)},
    {"ConstructVehicleKind3", 0x59E620, image::CodeAddress(&ConstructVehicleKind3)},
    {"GetBaseHeight", 0x487D10, image::CodeAddress(&GetBaseHeight)},
    {"AddToWorld", 0x4DB3F0, image::CodeAddress(&AddToWorld)},
    {"GetWeaponInfo", 0x5D5710, image::CodeAddress(&GetWeaponInfo)},
    {"GiveWeapon", 0x4FFA30, image::CodeAddress(&GiveWeapon)},
    {"SetAmmo", 0x4FF780, image::CodeAddress(&SetAmmo)},
    {"GrantAmmo", 0x4FF840, image::CodeAddress(&GrantAmmo)},
    {"ForceWeather", 0x57D550, image::CodeAddress(&ForceWeather)},
    {"TransformPoints", 0x647160, image::CodeAddress(&TransformPoints)},
    {"StartScript", 0x450270, image::CodeAddress(&StartScript)},
};

struct HostVariable {
    Variable id;
    const char* name;
    uint32_t reference;
    uint32_t size;
};

// In the order of the Variable enumeration.
constexpr HostVariable kVariables[] = {
    {Variable::TextTable, "TextTable", 0x94B220, 0x10},
    {Variable::DisplayInfo, "DisplayInfo", 0x9B48D8, 0x14},
    {Variable::TimeMilliseconds, "TimeMilliseconds", 0x974B2C, 4},
    {Variable::ClockHours, "ClockHours", 0xA10B6B, 1},
    {Variable::ClockMinutes, "ClockMinutes", 0xA10B92, 1},
    {Variable::TimeScale, "TimeScale", 0x97F264, 4},
    {Variable::ForcedWeather, "ForcedWeather", 0xA10A42, 2},
    {Variable::CurrentArea, "CurrentArea", 0x978810, 4},
    {Variable::MaximumWantedLevel, "MaximumWantedLevel", 0x6910D8, 4},
    {Variable::MissionOffsets, "MissionOffsets", 0x7DBED8, 4 * kMissionCount},
    {Variable::MissionBuffer, "MissionBuffer", 0x858368, kMissionBufferSize},
    {Variable::MissionFlag, "MissionFlag", 0xA10B7A, 1},
};

const char* const kSiteNames[] = {"frame site routine", "key site routine", "start site routine"};
const char* const kCallSiteNames[] = {"frame call site", "key call site", "start call site"};

bool IsCode(const MapEntry& entry) {
    return entry.kind == MapEntry::kSiteRoutine || entry.kind == MapEntry::kFunction;
}

std::string Describe(const MapEntry& entry) {
    char text[96];
    std::snprintf(text, sizeof text, "%s [0x%X, 0x%X)", entry.name.c_str(), entry.address,
                  entry.address + entry.size);
    return text;
}

} // namespace
} // namespace sim::layout

namespace sim {

std::vector<MapEntry> HostMap(int build) {
    using namespace layout;
    std::vector<MapEntry> map;
    map.push_back({MapEntry::kProbe, "build probe", kProbeAddress, kProbeAddress, 4});
    for (Site site : {kFrameSite, kKeySite, kStartSite}) {
        uint32_t begin = sites::RoutineBegin(build, site);
        map.push_back({MapEntry::kSiteRoutine, kSiteNames[site], sites::RoutineBegin(0, site),
                       begin, sites::RoutineEnd(build, site) - begin});
        map.push_back({MapEntry::kCallSite, kCallSiteNames[site], kSiteReference[site],
                       Translate(build, kSiteReference[site]), kBranchSize});
    }
    for (const HostFunction& function : kFunctions)
        map.push_back({MapEntry::kFunction, function.name, function.reference,
                       Translate(build, function.reference), kBranchSize});
    for (const HostVariable& variable : kVariables)
        map.push_back({MapEntry::kVariable, variable.name, variable.reference,
                       Translate(build, variable.reference), variable.size});
    map.push_back({MapEntry::kRecordArea, "record area", records::kAreaBegin, records::kAreaBegin,
                   records::kAreaEnd - records::kAreaBegin});
    // Records are not translated: the last Boot put them in the record area, the same in every
    // build.
    for (const records::Named& record : records::NamedRecords())
        map.push_back(
            {MapEntry::kRecord, record.name, record.address, record.address, record.size});
    return map;
}

const char* MapKindName(MapEntry::Kind kind) {
    static const char* const names[] = {"probe",    "call site",   "site routine", "function",
                                        "variable", "record area", "record"};
    return names[kind];
}

uint32_t AddressOf(int build, const std::string& name) {
    for (const MapEntry& entry : HostMap(build))
        if (entry.name == name)
            return entry.address;
    return 0;
}

} // namespace sim

namespace sim::layout {

uint32_t Address(Variable variable) {
    return Translate(CurrentBuild(), kVariables[static_cast<int>(variable)].reference);
}

uint32_t Size(Variable variable) {
    return kVariables[static_cast<int>(variable)].size;
}

bool Check(int build, std::string* error) {
    // A call site lies in its routine and a record in the record area, by construction.
    std::vector<MapEntry> map = HostMap(build);
    map.erase(std::remove_if(map.begin(), map.end(),
                             [](const MapEntry& entry) {
                                 return entry.kind == MapEntry::kCallSite ||
                                        entry.kind == MapEntry::kRecord;
                             }),
              map.end());
    std::string problem;
    for (const MapEntry& entry : map) {
        if (entry.size == 0 || !image::Contains(entry.address, entry.size))
            problem = Describe(entry) + " lies outside the host range";
        else if (IsCode(entry) && entry.address + entry.size > image::kCodeEnd)
            problem = Describe(entry) + " lies outside the host's code pages";
        else if (!IsCode(entry) && entry.kind != MapEntry::kProbe &&
                 entry.address < image::kCodeEnd)
            problem = Describe(entry) + " lies in the host's code pages";
        if (!problem.empty())
            break;
    }
    if (problem.empty()) {
        std::sort(map.begin(), map.end(),
                  [](const MapEntry& a, const MapEntry& b) { return a.address < b.address; });
        for (size_t i = 1; i < map.size() && problem.empty(); ++i)
            if (map[i].address < map[i - 1].address + map[i - 1].size)
                problem = Describe(map[i - 1]) + " overlaps " + Describe(map[i]);
    }
    if (problem.empty())
        return true;
    if (error)
        *error = "build " + std::to_string(build) + ": " + problem;
    return false;
}

void WriteStubs(int build) {
    for (const HostFunction& function : kFunctions) {
        uint32_t at = Translate(build, function.reference);
        image::WriteBytes(at, EncodeBranch(Branch::kJump, at, function.routine).data(),
                          kBranchSize);
    }
}

} // namespace sim::layout
