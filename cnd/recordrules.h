// What every reader of a record shares: the value of a function record and
// the point limits a stitch record must fit before it is stored. Relies only
// on the host's segment count and error report, so the driver, the function
// records and the fill settings can all use it.
#pragma once

#include "cndstate.h"

// The value of a function record (five bytes): byte3 * 128 + byte4, 0..32895.
inline int recordValue(const unsigned char* rec) { return rec[3] * 128 + rec[4]; }

// True when one more point fits the open segment (below 4000) and the design
// (below 100000); else reports error 2004 or 2005 and returns false.
bool withinPointLimits(const CndReadState* state);
