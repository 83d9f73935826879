// The one rule for marking a segment as a column: its type byte, and the pull
// that every column type gets except the variant-1 types 14 and 15.
#pragma once

#include <cstdint>

#include "../arrays/parray.h"
#include "../host/Drevan.h"
#include "../host/Tamlet.h"

// The pull byte a column takes: the host's 100 means 105, any other gpull its low 8 bits.
inline std::uint8_t columnPull() { return gpull == 100 ? std::uint8_t{105} : static_cast<std::uint8_t>(gpull); }

// Segment s gets type (its low 8 bits) and, unless that is 14 or 15, the column pull.
inline void setColumnType(int s, int type) {
    const std::uint8_t t = static_cast<std::uint8_t>(type);
    vm_sgmt1[s].type = t;
    if (t != kTypeColumnV1 && t != kTypeColumnCornerV1) vm_sgmt1[s].pull = columnPull();
}
