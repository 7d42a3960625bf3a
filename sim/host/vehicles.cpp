// Vehicles: the kinds of the models 130 to 239, their handling and base heights, the player's
// vehicle, the host allocator, vehicle construction and the vehicles added to the world.
#include "call_log.h"
#include "image.h"
#include "records.h"
#include "routines.h"

namespace sim {
namespace {

using namespace records;

// Model ranges (inclusive) and their kind; 0 is a model that none of the kind tests accepts.
struct KindRange {
    int32_t first, last;
    int kind;
};
constexpr KindRange kKinds[] = {
    {130, 139, 1}, {140, 144, 2}, {145, 147, 3}, {148, 149, 0},
    {150, 199, 1}, {200, 219, 2}, {220, 229, 3}, {230, 239, 0},
};

// Height of a vehicle's position above the ground it stands on, by kind (0 to 3).
constexpr float kBaseHeights[] = {1.0f, 0.75f, 0.5f, 1.25f};

constexpr int32_t kFirstModel = 130, kLastModel = 239;
// Default mass of model m: 1000 + 10 * (m - 130); models outside the range get 1000.
constexpr float kBaseMass = 1000.0f, kMassPerModel = 10.0f;
constexpr float kStartHealth = 1000.0f;
// Record bytes with both low and high bits set, so that keeping the low bits can be seen.
constexpr uint8_t kStartFlags50 = 0x0B, kStartFlags1FB = 0x81;
constexpr int32_t kPlayerVehicleModel = 130;

uint32_t handling = 0; // one handling record per model, then the one for other models
uint32_t playerVehicle = 0;
bool playerInVehicle = false;
bool failAllocations = false;
std::vector<uint32_t> created;

uint32_t HandlingOf(int32_t model) {
    int32_t index = model >= kFirstModel && model <= kLastModel ? model - kFirstModel
                                                                : kLastModel - kFirstModel + 1;
    return handling + static_cast<uint32_t>(index) * kHandlingSize;
}

void Build(uint32_t vehicle, int32_t model) {
    image::Write<uint32_t>(vehicle + kVtable, placement::Vtable());
    placement::Place(vehicle, 0.0f, 0.0f, 0.0f, 0.0f);
    image::Write<uint8_t>(vehicle + kVehicleFlags50, kStartFlags50);
    image::Write<int32_t>(vehicle + kVehicleModel, model);
    image::Write<uint32_t>(vehicle + kVehicleHandling, HandlingOf(model));
    image::Write<float>(vehicle + kMass, image::Read<float>(HandlingOf(model) + kHandlingMass));
    image::Write<uint8_t>(vehicle + kVehicleFlags1FB, kStartFlags1FB);
    image::Write<float>(vehicle + kVehicleHealth, kStartHealth);
    image::Write<int32_t>(vehicle + kVehicleLock, 0);
}

Vehicle Read(uint32_t vehicle, bool present) {
    Vehicle out{};
    out.present = present;
    if (!vehicle)
        return out;
    out.model = image::Read<int32_t>(vehicle + kVehicleModel);
    out.kind = VehicleKindOf(out.model);
    out.x = image::Read<float>(vehicle + kPositionX);
    out.y = image::Read<float>(vehicle + kPositionY);
    out.z = image::Read<float>(vehicle + kPositionZ);
    out.health = image::Read<float>(vehicle + kVehicleHealth);
    out.mass = image::Read<float>(vehicle + kMass);
    out.heading = placement::Heading(vehicle);
    uint32_t record = image::Read<uint32_t>(vehicle + kVehicleHandling);
    out.defaultMass =
        image::Contains(record, kHandlingSize) ? image::Read<float>(record + kHandlingMass) : 0.0f;
    out.baseHeight = kBaseHeights[out.kind];
    out.lock = image::Read<int32_t>(vehicle + kVehicleLock);
    out.byte50 = image::Read<uint8_t>(vehicle + kVehicleFlags50);
    out.byte1FB = image::Read<uint8_t>(vehicle + kVehicleFlags1FB);
    return out;
}

uint32_t Construct(const char* name, uint32_t block, int model) {
    log::Call(name, log::Object(block), log::Int(model), log::Int(1));
    if (block)
        Build(block, model);
    return block;
}

uint32_t KindTest(const char* name, int model, int kind) {
    log::Call(name, log::Int(model));
    return kLowByteJunk | (VehicleKindOf(model) == kind ? 1u : 0u);
}

} // namespace

int VehicleKindOf(int32_t model) {
    for (const KindRange& range : kKinds)
        if (model >= range.first && model <= range.last)
            return range.kind;
    return 0;
}

namespace vehicles {

void Reset() {
    int32_t models = kLastModel - kFirstModel + 2;
    handling = Allocate(static_cast<uint32_t>(models) * kHandlingSize);
    for (int32_t index = 0; index < models; ++index) {
        float mass = index < models - 1 ? kBaseMass + kMassPerModel * index : kBaseMass;
        image::Write<float>(handling + index * kHandlingSize + kHandlingMass, mass);
    }
    playerVehicle = Allocate(kVehicleSize);
    Build(playerVehicle, kPlayerVehicleModel);
    playerInVehicle = false;
    failAllocations = false;
    created.clear();
    log::NameObject(playerVehicle, "vehicle");
    log::NameObject(playerVehicle + kPlacement, "vehicle.part");
}

} // namespace vehicles

namespace routines {

uint32_t GetPlayerVehicle() {
    log::Call("GetPlayerVehicle");
    return playerInVehicle ? playerVehicle : 0;
}

uint32_t IsVehicleKind1(int model) {
    return KindTest("IsVehicleKind1", model, 1);
}
uint32_t IsVehicleKind2(int model) {
    return KindTest("IsVehicleKind2", model, 2);
}
uint32_t IsVehicleKind3(int model) {
    return KindTest("IsVehicleKind3", model, 3);
}

uint32_t HostAllocate(uint32_t size) {
    log::Call("HostAllocate", log::Int(size));
    uint32_t block = failAllocations ? 0 : Allocate(size);
    if (block) {
        log::NameObject(block, "new");
        log::NameObject(block + kPlacement, "new.part");
    }
    return block;
}

uint32_t HOST_THISCALL ConstructVehicleKind1(uint32_t block, int model, int) {
    return Construct("ConstructVehicleKind1", block, model);
}
uint32_t HOST_THISCALL ConstructVehicleKind2(uint32_t block, int model, int) {
    return Construct("ConstructVehicleKind2", block, model);
}
uint32_t HOST_THISCALL ConstructVehicleKind3(uint32_t block, int model, int) {
    return Construct("ConstructVehicleKind3", block, model);
}

float HOST_THISCALL GetBaseHeight(uint32_t vehicle) {
    log::Call("GetBaseHeight", log::Object(vehicle));
    if (!vehicle)
        return 0.0f;
    return kBaseHeights[VehicleKindOf(image::Read<int32_t>(vehicle + kVehicleModel))];
}

void AddToWorld(uint32_t entity) {
    log::Call("AddToWorld", log::Object(entity));
    if (entity)
        created.push_back(entity);
}

} // namespace routines

void FailAllocations(bool fail) {
    failAllocations = fail;
}

std::vector<Vehicle> Created() {
    std::vector<Vehicle> out;
    for (uint32_t vehicle : created)
        out.push_back(Read(vehicle, true));
    return out;
}

Vehicle GetVehicle() {
    return Read(playerVehicle, playerInVehicle);
}

// Getting in puts the vehicle where the player stands, facing the player's way.
void SetVehiclePresent(bool present) {
    if (present && !playerInVehicle) {
        Player player = GetPlayer();
        float z =
            GroundHeight(player.x, player.y) + kBaseHeights[VehicleKindOf(kPlayerVehicleModel)];
        placement::Place(playerVehicle, player.x, player.y, z, player.heading);
    }
    playerInVehicle = present;
}

// Fields by name: "x", "y", "z", "heading", "health", "mass", "lock", "model", "byte50",
// "byte1FB", "defaultMass" (the handling record's, shared by the model's vehicles).
void SetVehicleField(const std::string& field, double value) {
    float f = static_cast<float>(value);
    int32_t i = static_cast<int32_t>(value);
    uint32_t v = playerVehicle;
    if (field == "x")
        image::Write<float>(v + kPositionX, f);
    else if (field == "y")
        image::Write<float>(v + kPositionY, f);
    else if (field == "z")
        image::Write<float>(v + kPositionZ, f);
    else if (field == "heading")
        placement::Turn(v, f);
    else if (field == "health")
        image::Write<float>(v + kVehicleHealth, f);
    else if (field == "mass")
        image::Write<float>(v + kMass, f);
    else if (field == "lock")
        image::Write<int32_t>(v + kVehicleLock, i);
    else if (field == "model") {
        image::Write<int32_t>(v + kVehicleModel, i);
        image::Write<uint32_t>(v + kVehicleHandling, HandlingOf(i));
    } else if (field == "byte50")
        image::Write<uint8_t>(v + kVehicleFlags50, static_cast<uint8_t>(i));
    else if (field == "byte1FB")
        image::Write<uint8_t>(v + kVehicleFlags1FB, static_cast<uint8_t>(i));
    else if (field == "defaultMass")
        image::Write<float>(image::Read<uint32_t>(v + kVehicleHandling) + kHandlingMass, f);
}

} // namespace sim
