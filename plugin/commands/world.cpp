// World commands: weather, game clock, time scale, current area, and starting a mission from the
// host's mission script file.
#include "commands/commands.h"
#include "commands/reply.h"
#include "host/translate.h"

namespace {

struct WeatherName {
    const char* name;
    int type;
};

// Searched top to bottom; "EXTRA SUNNY" is one name with its blank.
const WeatherName WeatherNames[] = {
    {"SUNNY", 0},       {"CLOUDY", 1},     {"RAINY", 2},     {"FOGGY", 3},
    {"EXTRA SUNNY", 4}, {"EXTRASUNNY", 4}, {"HURRICANE", 5},
};

constexpr int16_t NoForcedWeather = -1;
constexpr int SeekFromStart = 0;

bool FindWeather(const char* argument, int* type) {
    if (ScanFormatted(argument, "%d", type) == 1)
        return true;
    for (const WeatherName& weather : WeatherNames) {
        if (CompareText(argument, weather.name) == 0) {
            *type = weather.type;
            return true;
        }
    }
    return false;
}

template <typename Type> Type& AtHost(HostAddress reference) {
    return *reinterpret_cast<Type*>(TranslateAddress(reference));
}

} // namespace

void WeatherSet(const char* argument) {
    int type = 0;
    if (!FindWeather(argument, &type))
        return;
    ForceWeather(type);
    Acknowledge();
}

void WeatherGet(const char*) {
    ReportValue("Forced weather type: %d", static_cast<int32_t>(ForcedWeather()));
}

void WeatherReset(const char*) {
    ForcedWeather() = NoForcedWeather;
    Acknowledge();
}

void TimeSet(const char* argument) {
    int32_t hour = 0;
    int32_t minute = 0;
    const int fields = ScanFormatted(argument, "%d %d", &hour, &minute);
    if (fields != 1 && fields != 2)
        return;
    ClockHours() = static_cast<uint8_t>(hour);
    ClockMinutes() = static_cast<uint8_t>(minute);
    Acknowledge();
}

void TimeGet(const char*) {
    ReportValue("Hour: %d, Minute: %d", static_cast<int>(ClockHours()),
                static_cast<int>(ClockMinutes()));
}

void TimeScaleSet(const char* argument) {
    float scale = 0;
    if (ScanFormatted(argument, "%f", &scale) != 1)
        return;
    TimeScale() = scale;
    Acknowledge();
}

void TimeScaleGet(const char*) {
    ReportValue("Time scale: %.3f", static_cast<double>(TimeScale()));
}

void AreaSet(const char* argument) {
    int32_t area = 0;
    if (ScanFormatted(argument, "%d", &area) != 1)
        return;
    CurrentArea() = area;
    Acknowledge();
}

void AreaGet(const char*) {
    ReportValue("Area: %d", CurrentArea());
}

// Reads one mission's code from the script file into the host's mission buffer and starts it.
// An index outside the host's table, or a negative offset in it, is refused before anything moves.
void StartMission(const char* argument) {
    int32_t mission = 0;
    if (ScanFormatted(argument, "%d", &mission) != 1)
        return;
    if (mission < 0 || mission >= MissionCount)
        return;
    const int32_t offset = (&AtHost<int32_t>(RefMissionOffsets))[mission];
    if (offset < 0)
        return;
    SetFileDirectory("");
    const HostFile file = OpenFile("data\\main.scm", "rb");
    if (file == 0)
        return;
    SeekFile(file, offset, SeekFromStart);
    ReadFileBlock(file, &AtHost<uint8_t>(RefMissionBuffer), MissionBufferSize);
    CloseFile(file);
    using StartScriptFunction = uint8_t* (*)(int32_t);
    auto startScript = reinterpret_cast<StartScriptFunction>(TranslateAddress(RefStartScript));
    uint8_t* script = startScript(MissionScriptAddress);
    if (script == nullptr)
        return; // no script was started: nothing to mark, nothing to acknowledge
    script[ScriptMissionByte] = 1;
    script[ScriptActiveByte] = 1;
    AtHost<uint8_t>(RefMissionFlag) = 1;
    Acknowledge();
}
