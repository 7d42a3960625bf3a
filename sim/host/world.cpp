// The host's world: clock, weather, time scale, area and wanted ceiling variables, the terrain
// and the areas loaded around points, and model streaming.
//
// Terrain: the ground is the plane GroundHeight(x, y) = 10 + x / 100 + y / 200 (in floats), so
// every point has a different, easily computed height.
#include "host/call_log.h"
#include "host/layout.h"
#include "host/routines.h"
#include "platform/image.h"

#include <algorithm>

namespace sim {
namespace {

using layout::Variable;

constexpr World kStartWorld = {12, 0, 1.0f, -1, 0, 6, 0};

float groundBelowOffset = 0.0f;
std::vector<std::pair<float, float>> areasLoaded;
std::vector<int32_t> modelsRequested, modelsLoaded;

void Remove(std::vector<int32_t>& models, int32_t model) {
    models.erase(std::remove(models.begin(), models.end(), model), models.end());
}

void AddOnce(std::vector<int32_t>& models, int32_t model) {
    if (std::find(models.begin(), models.end(), model) == models.end())
        models.push_back(model);
}

} // namespace

namespace world {

void Reset() {
    groundBelowOffset = 0.0f;
    areasLoaded.clear();
    modelsRequested.clear();
    modelsLoaded.clear();
    SetWorld(kStartWorld);
}

} // namespace world

World GetWorld() {
    World world{};
    world.hour = image::Read<uint8_t>(layout::Address(Variable::ClockHours));
    world.minute = image::Read<uint8_t>(layout::Address(Variable::ClockMinutes));
    world.timeScale = image::Read<float>(layout::Address(Variable::TimeScale));
    world.forcedWeather = image::Read<int16_t>(layout::Address(Variable::ForcedWeather));
    world.area = image::Read<int32_t>(layout::Address(Variable::CurrentArea));
    world.maxWanted = image::Read<int32_t>(layout::Address(Variable::MaximumWantedLevel));
    world.missionFlag = image::Read<uint8_t>(layout::Address(Variable::MissionFlag));
    return world;
}

void SetWorld(const World& world) {
    image::Write<uint8_t>(layout::Address(Variable::ClockHours), static_cast<uint8_t>(world.hour));
    image::Write<uint8_t>(layout::Address(Variable::ClockMinutes),
                          static_cast<uint8_t>(world.minute));
    image::Write<float>(layout::Address(Variable::TimeScale), world.timeScale);
    image::Write<int16_t>(layout::Address(Variable::ForcedWeather),
                          static_cast<int16_t>(world.forcedWeather));
    image::Write<int32_t>(layout::Address(Variable::CurrentArea), world.area);
    image::Write<int32_t>(layout::Address(Variable::MaximumWantedLevel), world.maxWanted);
    image::Write<uint8_t>(layout::Address(Variable::MissionFlag), world.missionFlag);
}

float GroundHeight(float x, float y) {
    return 10.0f + x / 100.0f + y / 200.0f;
}
void SetGroundBelowOffset(float offset) {
    groundBelowOffset = offset;
}
std::vector<std::pair<float, float>> AreasLoaded() {
    return areasLoaded;
}
std::vector<int32_t> ModelsLoaded() {
    return modelsLoaded;
}

namespace routines {

void ForceWeather(int type) {
    log::Call("ForceWeather", log::Int(type));
    image::Write<int16_t>(layout::Address(Variable::ForcedWeather), static_cast<int16_t>(type));
}

void LoadAreaAt(const float* point) {
    if (!point) {
        log::Call("LoadAreaAt", log::Null());
        return;
    }
    log::Call("LoadAreaAt", log::Float(point[0]), log::Float(point[1]));
    areasLoaded.emplace_back(point[0], point[1]);
}

float FindGroundHeight(float x, float y) {
    log::Call("FindGroundHeight", log::Float(x), log::Float(y));
    float height = GroundHeight(x, y);
    return log::Returns(height, log::Float(height));
}

float FindGroundHeightBelow(float x, float y, float z, uint32_t unused) {
    log::Call("FindGroundHeightBelow", log::Float(x), log::Float(y), log::Float(z),
              log::Int(unused));
    float height = GroundHeight(x, y) + groundBelowOffset;
    return log::Returns(height, log::Float(height));
}

void RequestModel(int model, int flag) {
    log::Call("RequestModel", log::Int(model), log::Int(flag));
    AddOnce(modelsRequested, model);
}

void LoadRequestedModels(int flag) {
    log::Call("LoadRequestedModels", log::Int(flag));
    for (int32_t model : modelsRequested)
        AddOnce(modelsLoaded, model);
    modelsRequested.clear();
}

void ReleaseModel(int model) {
    log::Call("ReleaseModel", log::Int(model));
    Remove(modelsRequested, model);
    Remove(modelsLoaded, model);
}

} // namespace routines
} // namespace sim
