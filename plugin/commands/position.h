// What the player and vehicle position commands share: the "on the ground" rule for a typed
// height, the ground lookup, and the position report.
#pragma once

#include <cstdint>

// A typed z at or below -100 asks for the ground at x, y instead.
bool WantsGround(float z);

// Loads the world around x, y so that its ground can be sampled, and returns the ground height.
float GroundHeightAt(float x, float y);

// Reports the entity's x, y, z with a format of three "%.3f".
void ReportPosition(const char* format, const uint8_t* entity);
