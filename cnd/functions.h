// Function records (kind 7): segment switching (run, default, fill), stitch
// settings, colours and groups, pattern arming, the origin stitch, and the end
// of a short run. They carry no point of their own except the origin stitch.
#pragma once

#include "cndstate.h"

// Acts on one function record (five bytes). Returns 0; -1 with nothing changed
// when a pointer is null; -1 when the origin stitch finds no room for its
// point (error 2004 or 2005 reported, nothing stored; the conversion ends).
int decodeFunction(const unsigned char* rec, CndPatternState* pattern, CndReadState* state);

// Ends the short run that function 6 started: the run segment is closed and a
// type-6 default segment opens at pointCount. Does nothing on a null pointer.
void endShortRun(CndReadState* state);
