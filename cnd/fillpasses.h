// The four-corner fill's branches of the stitch handlers (open segment of
// type 16): plain points take the corners and then carry the boundary, edge
// points (kind 2) open and end its two passes, a corner point closes it.
// The driver has stored the record's point at pointCount - 1.
#pragma once

#include "cndstate.h"

// A plain point (or a kind-2 record before the fourth corner) in a fill,
// after the column prologue: a corner, a boundary point, or withdrawn.
void fillPlainPoint(CndReadState* state);

// An edge point (kind 2, four corners taken): withdrawn; opens or ends a
// pass. Returns 0. The caller writes density and underlay into the fill.
int fillEdgePoint(CndReadState* state);

// A corner point in a fill: withdrawn; after pass 1 it ends the boundary,
// reverses it, closes the fill and opens the next segment at the point that
// ended pass 1. Returns 0.
int fillCornerPoint(CndReadState* state);
