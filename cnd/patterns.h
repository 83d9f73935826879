// Pattern points (kind 4): after function 16 two of them open and close a
// pattern's range of segments; any other one places a copy of the selected
// range, turned, moved and (with three target points) resized onto the
// points before it. Coordinates are raw file units here.
#pragma once

#include <cstdint>

#include "cndstate.h"

// Kind 4, after the driver stored its point at pointCount - 1. The point is
// withdrawn; it opens or closes a range, or places a copy. A copy whose
// mapped points pass the float range is dropped and noted (floatrange.h);
// the copies before it stay. Does nothing on a null pointer.
void handlePatternPoint(CndPatternState* pattern, CndReadState* state);

// Writes one copy of each of the selected range's segments, as they were
// before the placement, from the open slot on, mapped from the reference pair
// onto the target points, and advances *pointCount by the points copied.
// Stops before a copy would make 4000 segments or 100000 points. Returns 0; -1 with nothing done
// when a pointer is null; -1 when it stopped at a copy whose mapped points pass the float
// range (the copies before it stay; that one is not counted, and is noted).
int copyMarkedSegments(CndPatternState* pattern, std::int32_t* pointCount);
