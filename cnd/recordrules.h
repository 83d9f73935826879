// What every reader of a record shares: the value of a function record and
// the point limits a stitch record must fit before it is stored. Relies only
// on the host's segment count and error report, so the driver, the function
// records and the fill settings can all use it.
#pragma once

#include "../arrays/parray.h"
#include "../host/Tamlet.h"
#include "cndstate.h"

constexpr int kSegmentPointLimit = 4000;
constexpr int kTotalPointLimit = 100000;

// The value of a function record (five bytes): byte3 * 128 + byte4, 0..32895.
inline int recordValue(const unsigned char* rec) { return rec[3] * 128 + rec[4]; }

// withinPointLimits' report, out of line: tests both limits again in the
// same order and reports the first one reached; false (true when neither is).
bool reportPointLimit(const CndReadState* state);

// True when one more point fits the open segment (below 4000) and the design
// (below 100000); else reports error 2004 or 2005 and returns false. Inline:
// it runs for every stitch record, and only a limit reached needs more.
inline bool withinPointLimits(const CndReadState* state) {
    if (vm_sgmt1[getVMSegmentCount()].count + 1 < kSegmentPointLimit && state->pointCount + 1 < kTotalPointLimit)
        return true;
    return reportPointLimit(state);
}
