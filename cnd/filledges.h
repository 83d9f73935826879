// Geometric tests of a four-corner fill's boundary passes, on the corners and
// fill angle that the corner capture left: which side of a corner's row a
// point lies on, where a stitch crosses an edge, and whether a point falls
// back against its pass. Raw CND units.
#pragma once

#include "../host/Korva.h"
#include "cndstate.h"

// 1 when point pointIndex lies 0.01 or more beyond the start line (reverse 0)
// or the end line (reverse 1) of the current pass, else 0. edgeCount 1 or 2
// is pass 1, anything else pass 2. 0 on a null state.
int isBeyondCorner(CndReadState* state, int pointIndex, int reverse);

// *out = where the stitch from point pointCount - back to the next point
// crosses edge (0: corners 0-1, 2: corners 2-3); the stitch's first point
// when the lines are parallel or the crossing lies 5 stitch lengths or more
// from both ends. Nothing on a null pointer or an edge other than 0 and 2.
void clipToEdge(CndReadState* state, int back, int edge, PCoord<double>* out);

// 0 when the newest point (the one after the open segment's last counted
// point) may stay, moved onto the last point's row when it falls back by less
// than 240; -1 when it falls back further and is to be dropped. Passes as
// for isBeyondCorner. 0 on a null state or an empty segment.
int checkFillSide(CndReadState* state);
