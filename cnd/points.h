// Small helpers over the host's point arrays and the open segment. Indices go
// through the paged element access, so a negative index reaches point 0 and a
// large one grows the arrays; elements are fetched afresh at every call. A
// point stored at a new index is checked against the arrays' words, since the
// host's accessor tells the library nothing of a growth its store refused.
#pragma once

#include <cmath>
#include <cstdint>

#include "../arrays/parray.h"
#include "../arrays/storeerrors.h"
#include "../host/Korva.h"
#include "../host/Tamlet.h"
#include "cndstate.h"

// Notes a store error unless both coordinate arrays hold point i (a negative
// i counts as 0) as a growth that reached it leaves them: with a block to spare.
inline void checkPointHeld(std::int32_t i) {
    const std::int32_t count = (i < 0 ? 0 : i) + 1;
    if (!holdsWithSpare(vm_xcoord, count) || !holdsWithSpare(vm_ycoord, count)) noteStoreError(kStoreShort);
}

// point dst := point src (both coordinates).
inline void copyPoint(std::int32_t dst, std::int32_t src) {
    const float x = vm_xcoord[src];
    const float y = vm_ycoord[src];
    vm_xcoord[dst] = x;
    vm_ycoord[dst] = y;
    checkPointHeld(dst);
}

// Point i as a pair of doubles.
inline PCoord<double> pointCoord(std::int32_t i) {
    const double x = vm_xcoord[i];
    const double y = vm_ycoord[i];
    return PCoord<double>(x, y);
}

// Distance between points i and j, in double from the stored floats.
inline double pointDistance(std::int32_t i, std::int32_t j) {
    const double dx = static_cast<double>(vm_xcoord[j]) - static_cast<double>(vm_xcoord[i]);
    const double dy = static_cast<double>(vm_ycoord[j]) - static_cast<double>(vm_ycoord[i]);
    return std::sqrt(dx * dx + dy * dy);
}

// The open segment's index: segments below it are closed.
inline int openSegment() { return getVMSegmentCount(); }

// The open segment's index and type as read at one moment; read again after
// every call that may close, finish, fit or delete segments.
struct OpenSegment {
    int index;
    int type;
};

inline OpenSegment readOpenSegment() {
    const int s = openSegment();
    return {s, vm_sgmt1[s].type};
}

// v += delta, keeping the low 16 bits; the caller's one fetch is read and written.
inline void addLow16(std::int16_t& v, int delta) { v = static_cast<std::int16_t>(v + delta); }

// Adds delta to segment s's 16-bit count, keeping its low 16 bits.
inline void addToCount(int s, int delta) { addLow16(vm_sgmt1[s].count, delta); }

// Stores (x, y) with line type 0 at pointCount and raises it; no limit is tested.
inline void appendPoint(float x, float y, CndReadState* state) {
    const std::int32_t p = state->pointCount;
    vm_xcoord[p] = x;
    vm_ycoord[p] = y;
    vm_linetype[p] = 0;
    state->pointCount = p + 1;
    checkPointHeld(p);
}
