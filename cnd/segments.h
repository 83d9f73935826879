// Segment bookkeeping: the one operation that ends the open segment and opens
// the next. The open segment is always the one at getVMSegmentCount().
#pragma once

#include "cndstate.h"

// Ends the open segment (retained when it has its type's minimum of points,
// else its slot is reused) and opens the next at firstPoint: type 9 when
// runFlag is set, else defaultType. Returns 0; -1 with nothing done when state is null.
int closeSegment(int runFlag, int firstPoint, int defaultType, CndReadState* state);
