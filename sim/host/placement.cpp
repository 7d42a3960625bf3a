// Where entities stand and face: the placement matrix inside player and vehicle records, the
// routines that turn, move and transform by it, and the virtual table those records share.
//
// A heading h (radians) faces the forward vector (-sin h, cos h, 0): heading 0 looks along +y,
// right is (cos h, sin h, 0) and up is (0, 0, 1).
#include "host/placement.h"
#include "host/call_log.h"
#include "host/records.h"
#include "host/routines.h"
#include "platform/image.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {

using namespace records;

uint32_t vtable = 0;

// Only entry 11 is the host's business here; any other entry called means a wrong index.
[[noreturn]] void UnexpectedVirtualCall() {
    std::fprintf(stderr, "stand-in host: a virtual entry other than set-position was called\n");
    std::abort();
}

void WriteVector(uint32_t at, float x, float y, float z) {
    image::Write<float>(at, x);
    image::Write<float>(at + 4, y);
    image::Write<float>(at + 8, z);
}

} // namespace

namespace placement {

void Reset() {
    vtable = Allocate(kVtableEntries * 4, "entity virtual table");
    for (uint32_t entry = 0; entry < kVtableEntries; ++entry)
        image::Write<uint32_t>(vtable + entry * 4,
                               entry == kSetPositionEntry
                                   ? image::CodeAddress(&routines::SetPosition)
                                   : image::CodeAddress(&UnexpectedVirtualCall));
}

uint32_t Vtable() {
    return vtable;
}

void Turn(uint32_t entity, float heading) {
    float c = std::cos(heading), s = std::sin(heading);
    WriteVector(entity + kRight, c, s, 0.0f);
    WriteVector(entity + kForward, -s, c, 0.0f);
    WriteVector(entity + kUp, 0.0f, 0.0f, 1.0f);
    image::Write<float>(entity + kHeading, heading);
}

void Place(uint32_t entity, float x, float y, float z, float heading) {
    Turn(entity, heading);
    WriteVector(entity + kPositionX, x, y, z);
}

float Heading(uint32_t entity) {
    return entity ? image::Read<float>(entity + kHeading) : 0.0f;
}

} // namespace placement

namespace routines {

void HOST_THISCALL SetHeading(uint32_t part, float angle) {
    log::Call("SetHeading", log::Object(part), log::Float(angle));
    if (part >= kPlacement)
        placement::Turn(part - kPlacement, angle);
}

void TransformPoints(float* out, const float* in, int count, uint32_t part) {
    // The first point stands for them all.
    log::Call("TransformPoints", log::Floats(in, count > 0 ? 3 : 0), log::Int(count),
              log::Object(part));
    if (!out || !in || part < kPlacement || count <= 0 || count > 4096)
        return;
    uint32_t entity = part - kPlacement;
    float matrix[12];
    for (int i = 0; i < 3; ++i) {
        uint32_t row = entity + (i == 0 ? kRight : i == 1 ? kForward : kUp);
        for (int j = 0; j < 3; ++j)
            matrix[i * 3 + j] = image::Read<float>(row + 4 * j);
    }
    for (int j = 0; j < 3; ++j)
        matrix[9 + j] = image::Read<float>(entity + kPositionX + 4 * j);
    for (int p = 0; p < count; ++p) {
        float point[3] = {in[3 * p], in[3 * p + 1], in[3 * p + 2]};
        for (int j = 0; j < 3; ++j)
            out[3 * p + j] = matrix[9 + j] + point[0] * matrix[j] + point[1] * matrix[3 + j] +
                             point[2] * matrix[6 + j];
    }
}

void HOST_THISCALL SetPosition(uint32_t entity, float x, float y, float z) {
    log::Call("SetPosition", log::Object(entity), log::Float(x), log::Float(y), log::Float(z));
    if (entity)
        WriteVector(entity + kPositionX, x, y, z);
}

} // namespace routines
} // namespace sim
