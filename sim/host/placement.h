// Where entities stand and face: the placement part that player and vehicle records carry (its
// offsets are in records.h), and the virtual table those records share.
#pragma once

#include <cstdint>

namespace sim::placement {

// Builds the virtual table that player and vehicle records share.
void Reset();
uint32_t Vtable();

// Writes an entity's whole placement: matrix for the heading, position, stored heading.
void Place(uint32_t entity, float x, float y, float z, float heading);
// Turns an entity about the vertical axis; its position stays.
void Turn(uint32_t entity, float heading);
float Heading(uint32_t entity);

} // namespace sim::placement
